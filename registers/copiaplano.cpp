#include "registers/copiaplano.h"

#include <QSet>
#include <stdexcept>
#include <vector>

#include "core/funcoes.h"
#include "core/posse.h"
#include "core/zrtable.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncscope.h"
#include "registers/configplano.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"

namespace {

TReconstroiMes reconstroiMes;

QString Mes2(int m) {
  return QString::number(m).rightJustified(2, QLatin1Char('0'));
}

QString CopiaplanoCampo(TZrTable& t, const QString& nome) {
  return t.FieldByName(nome)->AsString().trimmed();
}

// A table of the copy that cannot be opened, named as the user knows it.
class ETabelaCorrompida : public std::runtime_error {
 public:
  ETabelaCorrompida(const QString& tabela, bool origem)
      : std::runtime_error((QStringLiteral("A tabela ") + tabela +
                            (origem ? QStringLiteral(" origem") : QStringLiteral(" destino")) +
                            QStringLiteral(" está corrompida!"))
                               .toStdString()) {}
};

bool AbreOuRecusa(TZrTable& t, const QString& arquivo, const QString& empresa, const QString& ano,
                  const QString& mes, bool origem) {
  bool aberta = false;
  try {
    aberta = AbreArquivo(t, arquivo, empresa, ano, mes, false, false, true);
  } catch (const std::exception&) {
    aberta = false;
  }
  if (!aberta) throw ETabelaCorrompida(arquivo + mes, origem);
  return true;
}

// Opens a table of a company (ano empty: company level) only when its file exists; a file
// that exists and cannot be opened stops the copy naming the table and its side.
bool AbreExistente(TZrTable& t, const QString& arquivo, const QString& empresa, const QString& ano,
                   const QString& mes = QString(), bool origem = true) {
  const QString pasta = DiretorioDados + empresa + QLatin1Char('/') +
                        (ano.isEmpty() ? QString() : ano + QLatin1Char('/'));
  if (!ExisteTabela(pasta + arquivo + mes + QStringLiteral(".DBF"))) return false;
  return AbreOuRecusa(t, arquivo, empresa, ano, mes, origem);
}

// Opens (creating when missing) a destination table.
bool Abre(TZrTable& t, const QString& arquivo, const QString& empresa, const QString& ano,
          const QString& mes = QString()) {
  return AbreOuRecusa(t, arquivo, empresa, ano, mes, false);
}

// The first tag's key fields of an open table.
QStringList CamposChave(TZrTable& t) {
  return CamposDoIndice(t).split(QLatin1Char(',')).mid(1);
}

// Copies the rows the filter accepts: rows whose key the destination holds are replaced
// (atualiza) or left (not atualiza), the others appended. Fields by name.
void CopiaLinhas(TZrTable& origem, TZrTable& destino, bool atualiza,
                 const std::function<bool(TZrTable&)>& filtro = {},
                 const QStringList& ignorados = {}) {
  const QStringList chave = CamposChave(destino);
  for (origem.First(); !origem.Eof(); origem.Next()) {
    if (filtro && !filtro(origem)) continue;
    QStringList valores;
    for (const QString& c : chave)
      valores << (origem.FindField(c) ? origem.FieldByName(c)->AsString() : QString());
    const bool existe = !chave.isEmpty() && destino.LocalizaChave(valores);
    if (existe && !atualiza) continue;
    if (existe)
      destino.Edit();
    else
      destino.Append();
    for (TField* f : destino.Fields())
      if (TField* o = origem.FindField(f->FieldName());
          o && !ignorados.contains(f->FieldName(), Qt::CaseInsensitive))
        f->SetAsVariant(o->AsVariant());
    destino.Post();
  }
}

// Copies every row (no key) at the end of the destination.
void AcrescentaLinhas(TZrTable& origem, TZrTable& destino) {
  for (origem.First(); !origem.Eof(); origem.Next()) {
    destino.Append();
    for (TField* f : destino.Fields())
      if (TField* o = origem.FindField(f->FieldName())) f->SetAsVariant(o->AsVariant());
    destino.Post();
  }
}

}  // namespace

void DefineReconstrucaoMes(TReconstroiMes f) {
  reconstroiMes = std::move(f);
}

bool ReconstrucaoMesDisponivel() {
  return bool(reconstroiMes);
}

namespace {

// The range of the copy in the origin chart's codes.
TIntervaloCodigos IntervaloDaCopia(const TOpcoesCopiaPlano& o, TContextoPlano& origem,
                                   bool& configurada) {
  configurada = TContextoPlano::DaConfiguracao(o.empOrigem, o.anoOrigem, origem);
  return TIntervaloCodigos::Digitado(o.contaInicial, o.contaFinal, origem);
}

QString VerificaOpcoes(const TOpcoesCopiaPlano& o, QString* campo) {
  auto recusa = [campo](const char* c, const QString& m) {
    if (campo) *campo = QLatin1String(c);
    return m;
  };
  if (o.empOrigem == o.empDestino && o.anoOrigem == o.anoDestino)
    return recusa("origem", QStringLiteral("Empresa origem e destino são as mesmas."));
  if (o.empOrigem.isEmpty() || o.anoOrigem.isEmpty())
    return recusa("origem", QStringLiteral("Empresa origem ainda não foi selecionada."));
  if (o.empDestino.isEmpty() || o.anoDestino.isEmpty())
    return recusa("destino", QStringLiteral("Empresa destino ainda não foi selecionada."));
  if (o.movimento && o.mesFinal < o.mesInicial)
    return recusa("mes", QStringLiteral("Mês inicial está maior que mês final."));
  TContextoPlano origem, destino;
  bool configurada = false;
  const TIntervaloCodigos intervalo = IntervaloDaCopia(o, origem, configurada);
  // A field showing only its mask is empty too; the copy and its deletion take no open end.
  if (intervalo.ini.isEmpty() || intervalo.fim.isEmpty())
    return recusa("conta", QStringLiteral("Informe o intervalo de contas a ser copiado."));
  if (intervalo.InvertidoComoNumeros())
    return recusa("conta", QStringLiteral("Conta inicial está maior que conta final."));
  if (!configurada)
    return recusa("origem", QStringLiteral("Empresa origem não possui plano de contas."));
  TZrTable plano;
  if (!AbreExistente(plano, QStringLiteral("CGPC"), o.empOrigem, o.anoOrigem))
    return recusa("origem", QStringLiteral("Ano da Empresa origem não possui Plano de Contas."));
  QSet<QString> copiadas;
  for (plano.First(); !plano.Eof(); plano.Next()) {
    const QString c = CopiaplanoCampo(plano, QStringLiteral("CODIGO"));
    if (intervalo.Contem(c)) copiadas.insert(c);
  }
  if (copiadas.isEmpty())
    return recusa("conta", QStringLiteral("Intervalo especificado não retornou nenhuma conta."));

  // A destination chart with accounts in another structure would mix two kinds of codes.
  if (TContextoPlano::DaConfiguracao(o.empDestino, o.anoDestino, destino) &&
      (destino.Digitos != origem.Digitos || destino.ZerosDireita != origem.ZerosDireita ||
       destino.ZeroEGrau != origem.ZeroEGrau)) {
    TZrTable dest;
    if (AbreExistente(dest, QStringLiteral("CGPC"), o.empDestino, o.anoDestino, {}, false)) {
      for (dest.First(); !dest.Eof(); dest.Next()) {
        const QString c = CopiaplanoCampo(dest, QStringLiteral("CODIGO"));
        if (!(o.excluirIntervalo && intervalo.Contem(c)))
          return recusa("destino",
                        QStringLiteral("O plano de contas da empresa destino tem outra estrutura "
                                       "de graus e já possui contas.\rExclua as contas do "
                                       "destino ou copie para um ano sem plano de contas."));
      }
    }
  }

  if (o.movimento) {
    if (!ReconstrucaoMesDisponivel())
      return recusa("movimento",
                    QStringLiteral("A exportação do movimento mensal não está disponível nesta "
                                   "instalação."));
    for (int m = o.mesInicial; m <= o.mesFinal; ++m) {
      TZrTable la;
      if (AbreExistente(la, QStringLiteral("CGLA"), o.empDestino, o.anoDestino, Mes2(m), false) &&
          !la.IsEmpty())
        return recusa("movimento",
                      QStringLiteral("Por medidas de segurança, não é permitida a exportação de "
                                     "movimento para empresas que já possuam movimentos no ano. "
                                     "Por favor, desmarque esta opção !"));
    }
  }
  if (o.livroCaixa) {
    TZrTable cx;
    if (AbreExistente(cx, QStringLiteral("CGCX"), o.empOrigem, o.anoOrigem))
      for (cx.First(); !cx.Eof(); cx.Next())
        if (!copiadas.contains(CopiaplanoCampo(cx, QStringLiteral("CONTA"))))
          return recusa("livrocaixa",
                        QStringLiteral("O Livro Caixa possui contas que não estão\rno plano de "
                                       "contas ou no intervalo de\rcontas que foi copiado!"));
  }
  return {};
}

}  // namespace

QString TCopiaPlano::Verifica(const TOpcoesCopiaPlano& o, QString* campo) {
  try {
    return VerificaOpcoes(o, campo);
  } catch (const ETabelaCorrompida& e) {
    if (campo) *campo = QStringLiteral("tabela");
    return QString::fromUtf8(e.what());
  }
}

bool TCopiaPlano::Executa(const TOpcoesCopiaPlano& o, QString& erro) {
  erro = Verifica(o);
  if (!erro.isEmpty()) return false;
  const QString pastaAno = DiretorioDados + o.empDestino + '/' + o.anoDestino + '/';
  const QString pastaEmp = DiretorioDados + o.empDestino + '/';
  dbe::MakeSharedPath(pastaAno);
  // The destination is held from before its files are saved until the copy is whole or undone.
  dbe::TFolderHold posse;
  try {
    posse.Take({pastaEmp, pastaAno}, 0, dbe::TOwnTables::Refuse);
  } catch (const dbe::EFolderHeld& e) {
    erro = MensagemEmUso(e) + QStringLiteral("\rNada foi alterado na empresa destino.");
    return false;
  }
  TDesfazArquivos seguranca(
      pastaEmp, PalavrasTroca(QStringLiteral("COPIAPLANO"), o.empDestino, o.anoDestino));
  try {
    // CGLM: the movement's reprocessing marks and clears its months there.
    for (const char* t : {"CGCF", "CGPC", "CGSC", "CGCC", "CGRC", "CGDX", "CGCX", "CGLM"})
      seguranca.Guarda(pastaAno, QLatin1String(t));
    for (int m = 1; m <= 12; ++m)
      for (const char* t : {"CGLA", "CGLS", "CGMM", "CGLC"})
        seguranca.Guarda(pastaAno, QLatin1String(t) + Mes2(m));
    for (const char* t : {"CGDR", "CGHP"}) seguranca.Guarda(pastaEmp, QLatin1String(t));
    seguranca.Arma();
    {
      dbe::TBatchScope lote;
      Copia(o);
      lote.End();
    }
    seguranca.Confirma();
    return true;
  } catch (const std::exception& e) {
    erro = QString::fromStdString(e.what());
  } catch (...) {
    erro.clear();
  }
  if (erro.isEmpty()) erro = QStringLiteral("A cópia do plano de contas falhou.");
  // The tables the copy opened are closed by now: every file can go back.
  if (seguranca.Restaura())
    erro += QStringLiteral("\rNenhuma alteração foi mantida na empresa destino.");
  else
    erro += QStringLiteral("\rOs arquivos da empresa destino não puderam voltar agora; eles "
                           "voltarão como estavam na próxima vez que a empresa for aberta.");
  return false;
}

namespace {

void CopiaCampos(TZrTable& origem, TZrTable& destino, const QStringList& campos) {
  for (const QString& c : campos)
    destino.FieldByName(c)->SetAsVariant(origem.FieldByName(c)->AsVariant());
}

QStringList Numerados(const QString& prefixo, int n) {
  QStringList l;
  for (int i = 1; i <= n; ++i) l << prefixo + QString::number(i);
  return l;
}

}  // namespace

void TCopiaPlano::Copia(const TOpcoesCopiaPlano& o) {
  auto passo = [this](const QString& texto) {
    if (Progresso) Progresso(texto);
  };
  TContextoPlano origem;
  bool configurada = false;
  const TIntervaloCodigos intervalo = IntervaloDaCopia(o, origem, configurada);
  auto dentro = [&intervalo](const QString& conta) { return intervalo.Contem(conta); };
  const bool outraEmpresa = o.empOrigem != o.empDestino;

  passo(QStringLiteral("Copiando configurações do Plano de Contas..."));
  TZrTable cfOrigem, cfDestino;
  AbreOuRecusa(cfOrigem, QStringLiteral("CGCF"), o.empOrigem, o.anoOrigem, {}, true);
  Abre(cfDestino, QStringLiteral("CGCF"), o.empDestino, o.anoDestino);
  cfOrigem.First();
  if (cfDestino.IsEmpty()) {
    cfDestino.Append();
    cfDestino.FieldByName(QStringLiteral("CODIGO"))->SetAsString(o.empDestino);
  } else {
    cfDestino.First();
    cfDestino.Edit();
  }
  QStringList campos = {QStringLiteral("NUM_GRAUS"), QStringLiteral("CTAMASCARA"),
                        QStringLiteral("PTONOGRAU"), QStringLiteral("ZEROSDIR"),
                        QStringLiteral("ZEROEGRAU")};
  campos += Numerados(QStringLiteral("DIG_G"), kMaxGrausConta);
  // One post for every part of the configuration; each part still names its step.
  if (o.grupos) {
    passo(QStringLiteral("Copiando Grupos de Contas..."));
    campos += Numerados(QStringLiteral("CODGRP"), 9);
  }
  if (o.contasChaves) passo(QStringLiteral("Copiando Contas Chaves..."));
  if (o.contasChaves)
    campos +=
        {QStringLiteral("CT_COR_CRE"), QStringLiteral("CT_LUC_VDA"), QStringLiteral("CT_CAPITAL"),
         QStringLiteral("CT_COR_DEV"), QStringLiteral("CT_PRE_VDA"), QStringLiteral("CT_COR_CAP"),
         QStringLiteral("CT_LUC_ACU"), QStringLiteral("CT_PRE_ACU"), QStringLiteral("CT_RES_PER")};
  if (o.historicos) passo(QStringLiteral("Copiando Configurações de Históricos..."));
  if (o.historicos)
    campos +=
        {QStringLiteral("HISTCORBEM"), QStringLiteral("HISTDEPREA"), QStringLiteral("HISTCORDEP"),
         QStringLiteral("HISTBXBEM"),  QStringLiteral("HISTBXDEP"),  QStringLiteral("HISTVENDA"),
         QStringLiteral("HISTENC")};
  CopiaCampos(cfOrigem, cfDestino, campos);
  cfDestino.Post();

  TZrTable planoOrigem, planoDestino;
  AbreOuRecusa(planoOrigem, QStringLiteral("CGPC"), o.empOrigem, o.anoOrigem, {}, true);
  Abre(planoDestino, QStringLiteral("CGPC"), o.empDestino, o.anoDestino);
  if (o.excluirIntervalo) {
    passo(QStringLiteral("Excluindo intervalo no destino..."));
    planoDestino.First();
    while (!planoDestino.Eof()) {
      if (dentro(CopiaplanoCampo(planoDestino, QStringLiteral("CODIGO"))))
        planoDestino.Delete();
      else
        planoDestino.Next();
    }
  }
  passo(QStringLiteral("Copiando Intervalo do Plano de Contas..."));
  CopiaLinhas(planoOrigem, planoDestino, o.sobrepor,
              [&](TZrTable& t) { return dentro(CopiaplanoCampo(t, QStringLiteral("CODIGO"))); },
              {QStringLiteral("CONTA_SPED")});

  if (o.saldosIniciais) {
    passo(QStringLiteral("Copiando Saldos Iniciais..."));
    TZrTable so, sd;
    if (AbreExistente(so, QStringLiteral("CGSC"), o.empOrigem, o.anoOrigem)) {
      Abre(sd, QStringLiteral("CGSC"), o.empDestino, o.anoDestino);
      CopiaLinhas(so, sd, true, [&](TZrTable& t) {
        return CopiaplanoCampo(t, QStringLiteral("MES")) == QLatin1String("00") &&
               dentro(CopiaplanoCampo(t, QStringLiteral("CONTAS")));
      });
    }
  }
  // A table of both companies (ano empty: company level), rows replaced by key.
  auto copiaTabela = [&](const char* arquivo, bool daEmpresa,
                         const std::function<bool(TZrTable&)>& filtro = {}) {
    TZrTable a, b;
    const QString codigo = QLatin1String(arquivo);
    if (AbreExistente(a, codigo, o.empOrigem, daEmpresa ? QString() : o.anoOrigem) &&
        Abre(b, codigo, o.empDestino, daEmpresa ? QString() : o.anoDestino))
      CopiaLinhas(a, b, true, filtro);
  };
  if (o.dre2 && outraEmpresa) {
    passo(QStringLiteral("Copiando configuração da Demonstração de Resultados Modelo 2 ..."));
    copiaTabela("CGDR", true);
  }
  if (o.historicos && outraEmpresa) {
    passo(QStringLiteral("Copiando tabela de históricos padrão da empresa ..."));
    copiaTabela("CGHP", true);
  }
  if (o.centros) {
    passo(QStringLiteral("Copiando Centros de Custo ..."));
    copiaTabela("CGCC", false);
    passo(QStringLiteral("Copiando Associações dos Centros de Custo ..."));
    copiaTabela("CGRC", false, [&](TZrTable& t) {
      return planoDestino.LocalizaChave({CopiaplanoCampo(t, QStringLiteral("CONTA"))});
    });
  }
  if (o.dlpa) {
    passo(QStringLiteral("Copiando tabela de associação de contas ao D.L.P.A. ..."));
    copiaTabela("CGDX", false);
  }
  if (o.livroCaixa) {
    passo(QStringLiteral("Copiando contas do Livro Caixa ..."));
    // The accounts were checked against the copied range before the first write.
    passo(QStringLiteral("Verificando contas do Livro Caixa ..."));
    copiaTabela("CGCX", false);
  }
  // The movement last: rebuilding a month reads the destination's standard histories and
  // cost centres, which must be the copied ones by then.
  if (o.movimento) {
    for (int m = o.mesInicial; m <= o.mesFinal; ++m) {
      passo(QStringLiteral("Copiando movimento de ") + NomeMes(m) + QStringLiteral("..."));
      TZrTable lo, ld;
      if (!AbreExistente(lo, QStringLiteral("CGLA"), o.empOrigem, o.anoOrigem, Mes2(m))) continue;
      Abre(ld, QStringLiteral("CGLA"), o.empDestino, o.anoDestino, Mes2(m));
      AcrescentaLinhas(lo, ld);
      ld.Close();
      QString erro;
      if (!reconstroiMes(o.empDestino, o.anoDestino, m, erro))
        throw std::runtime_error(erro.toStdString());
    }
  }
}
