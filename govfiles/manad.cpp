#include "govfiles/manad.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QDate>
#include <QFile>

#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "govfiles/sped_escrita.h"
#include "reporting/funcexport.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

using namespace manadsinco;

namespace {

const QString kErroManad = QStringLiteral("Erro");
const QString kAtencaoManad = QStringLiteral("Atenção!");

// A field as the line carries it: no separator and no control character inside it, and
// no trailing blanks of the fixed-width table field.
QString CampoManad(const QString& texto) {
  return gov::LimpaTexto(texto, gov::lmControles | gov::lmBarraEspaco | gov::lmBrancosFim);
}

QString TextoCampoManad(const TZrTable& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  return f ? CampoManad(f->AsString()) : QString();
}

QString DataManad(const TZrTable& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  if (!f || f->IsNull()) return {};
  const QDate d = f->AsDate();
  return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString();
}

// "0,00" without sign or thousands separator, as the SPED writer formats it.
QString ValorManad(double valor) { return sped::Valor(valor); }

// Indicator of a signed balance by the account's group kind.
QString IndicadorManad(const QString& grupo, double valor) {
  const bool positivo = Centavos(valor) >= 0;
  if (grupo == QLatin1String("2") || grupo == QLatin1String("3"))
    return positivo ? QStringLiteral("C") : QStringLiteral("D");
  return positivo ? QStringLiteral("D") : QStringLiteral("C");
}

// Nature code of I050 by the group kind: the MANAD table has 1 assets, 2 liabilities,
// 3 equity, 4 result accounts, 5 memorandum accounts and 9 others; revenues are result
// accounts, never memorandum ones.
QString NaturezaManad(const QString& grupo) {
  if (grupo == QLatin1String("1")) return QStringLiteral("1");
  if (grupo == QLatin1String("2")) return QStringLiteral("2");
  if (grupo == QLatin1String("3") || grupo == QLatin1String("4")) return QStringLiteral("4");
  if (grupo == QLatin1String("5")) return QStringLiteral("9");
  return {};
}

QString MesAnoManad(int mes, const QString& ano) {
  return QStringLiteral("%1%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano);
}

}  // namespace

const std::array<const char*, 20> TGeradorManad::kTipos = {
    "0000", "0001", "0050", "0100", "0990", "I001", "I005", "I050", "I150", "I200",
    "I250", "I990", "K001", "K050", "K100", "K150", "K200", "K250", "K300", "K990"};

QString FimPeriodoManad(int mes, const QString& ano) { return sped::DataFimMes(mes, ano.toInt()); }

TGeradorManad::TGeradorManad(TOpcoesManad opcoes, TAvisosGeracao avisos)
    : o_(std::move(opcoes)), avisos_(std::move(avisos)) {}
TGeradorManad::~TGeradorManad() = default;

int TGeradorManad::Contador(const QString& tipo) const {
  for (size_t i = 0; i < kTipos.size(); ++i)
    if (tipo == QLatin1String(kTipos[i])) return contadores_[i];
  return 0;
}

void TGeradorManad::Mensagem(const QString& titulo, const QString& texto) {
  if (avisos_.Mensagem) avisos_.Mensagem(titulo, texto);
}

void TGeradorManad::EscreveLinha(const QString& linha) {
  const QByteArray b = ToAnsi(linha) + "\r\n";
  if (saida_->write(b) != b.size())
    throw EInOutError("Erro de gravação no arquivo MANAD.");
  ++linhas_;
}

void TGeradorManad::Escreve(const QStringList& campos, const QString& tipoContado) {
  EscreveLinha(campos.join(QLatin1Char('|')));
  for (size_t i = 0; i < kTipos.size(); ++i)
    if (tipoContado == QLatin1String(kTipos[i])) ++contadores_[i];
  if (tipoContado.startsWith(QLatin1Char('I'))) ++linhasBlocoI_;
}

bool TGeradorManad::AbreEmpresa(TZrTable& ge) {
  return AbreSeExiste(ge, QStringLiteral("GECE"), {}, {}, {}, true) &&
         ge.LocalizaChave({o_.Empresa});
}

bool TGeradorManad::AchaPessoa(TZrTable& sr, const QString& codigo, TFalta papel) {
  if ((sr.Active() || AbreSeExiste(sr, QStringLiteral("GESR"), {}, {}, {}, true)) &&
      !codigo.isEmpty() && sr.LocalizaChave({codigo}))
    return true;
  const QString quem = papel == TFalta::Contabilista ? QStringLiteral("O contabilista")
                                                     : QStringLiteral("O técnico responsável");
  Mensagem(kAtencaoManad, QStringLiteral("%1 %2 não está no cadastro de responsáveis.\r"
                                         "O arquivo MANAD não foi gerado.")
                              .arg(quem, codigo));
  return false;
}

TGeradorManad::TFalta TGeradorManad::ConfereCadastros() {
  TZrTable ge, sr;
  if (!AbreEmpresa(ge)) {
    Mensagem(kAtencaoManad, QStringLiteral("A empresa %1 não está no cadastro de empresas.\r"
                                           "O arquivo MANAD não foi gerado.")
                                .arg(o_.Empresa));
    return TFalta::Empresa;
  }
  if (!AchaPessoa(sr, o_.Contabilista, TFalta::Contabilista)) return TFalta::Contabilista;
  if (!AchaPessoa(sr, o_.Responsavel, TFalta::Responsavel)) return TFalta::Responsavel;
  return TFalta::Nenhuma;
}

bool TGeradorManad::AchaMunicipio(TZrTable& cd, const QString& mun, const QString& cadastro) {
  if (AbreSeExiste(cd, QStringLiteral("GECD"), {}, {}, {}, true) && !mun.isEmpty() &&
      cd.LocalizaChave({mun}))
    return true;
  Mensagem(kErroManad,
           QStringLiteral("Código de município inválido no cadastro %1!").arg(cadastro));
  return false;
}

bool TGeradorManad::AbrePlanoESaldos(TZrTable& pc, TZrTable& sc, TOpcoesPlano& op) {
  return AbreSeExiste(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano) &&
         AbreSeExiste(sc, QStringLiteral("CGSC"), o_.Empresa, o_.Ano) &&
         CarregaOpcoesPlano(o_.Empresa, o_.Ano, op);
}

bool TGeradorManad::GeraAbertura() {
  TZrTable ge, cd;
  if (!AbreEmpresa(ge)) return false;
  const QString mun = TextoCampoManad(ge, "COD_MUN");
  if (!AchaMunicipio(cd, mun, QStringLiteral("da empresa"))) return false;
  const bool cpf = TextoCampoManad(ge, "TIPO_DOC") == QLatin1String("1");
  const QString doc = TextoCampoManad(ge, "NUM_DOC");
  static const char* finalidades[] = {"61", "62", "90"};
  Escreve({QStringLiteral("0000"), TextoCampoManad(ge, "NOME"), cpf ? QString() : doc,
           cpf ? doc : QString(), {}, {}, TextoCampoManad(cd, "UF"),
           SoDigitos(TextoCampoManad(ge, "INSC_EST")), mun,
           SoDigitos(TextoCampoManad(ge, "INSC_MUN")), {}, QString::number(o_.Centralizador),
           QStringLiteral("01") + MesAnoManad(o_.MesInicial, o_.Ano),
           FimPeriodoManad(o_.MesFinal, o_.Ano), QStringLiteral("003"),
           QString::fromLatin1(finalidades[std::clamp(o_.Finalidade, 0, 2)]), QStringLiteral("0")},
          QStringLiteral("0000"));
  return true;
}

bool TGeradorManad::GeraBlocoZero() {
  TZrTable ge, sr, cd;
  if (!AbreEmpresa(ge)) return false;
  Escreve({QStringLiteral("0001"), QStringLiteral("0")}, QStringLiteral("0001"));
  if (!AchaPessoa(sr, o_.Contabilista, TFalta::Contabilista)) return false;
  const QString mun = TextoCampoManad(sr, "COD_MUN");
  if (!AchaMunicipio(cd, mun, QStringLiteral("do contabilista"))) return false;
  const QString dIni = DataManad(ge, "CONT_DINI"), dFim = DataManad(ge, "CONT_DFIM");
  auto docs = [&sr](QStringList& l) {
    const bool cpf = TextoCampoManad(sr, "TIPO_DOC") == QLatin1String("1");
    const QString doc = TextoCampoManad(sr, "NUM_DOC");
    l << (cpf ? QString() : doc) << (cpf ? doc : QString());
  };
  // a number not registered is an empty field, not a lone area code
  auto fone = [&sr](const char* campo) {
    const QString numero = TextoCampoManad(sr, campo);
    return numero.isEmpty() ? QString() : TextoCampoManad(sr, "DDD") + QLatin1Char('-') + numero;
  };
  QStringList c{QStringLiteral("0050"), TextoCampoManad(sr, "NOME")};
  docs(c);
  c << TextoCampoManad(sr, "CRC") << dIni << dFim << TextoCampoManad(sr, "ENDERECO")
    << TextoCampoManad(sr, "NUMERO") << TextoCampoManad(sr, "COMPLEMENT")
    << TextoCampoManad(sr, "BAIRRO") << TextoCampoManad(sr, "CEP") << TextoCampoManad(cd, "UF")
    << QString() << QString() << fone("TELEFONE") << fone("FAX") << TextoCampoManad(sr, "E_MAIL");
  Escreve(c, QStringLiteral("0050"));
  if (!AchaPessoa(sr, o_.Responsavel, TFalta::Responsavel)) return false;
  QStringList r{QStringLiteral("0100"), TextoCampoManad(sr, "NOME"), TextoCampoManad(sr, "QUALIFICA"),
                dIni, dFim};
  docs(r);
  r << fone("TELEFONE") << fone("FAX") << TextoCampoManad(sr, "E_MAIL");
  Escreve(r, QStringLiteral("0100"));
  Escreve({QStringLiteral("0990"), QString::number(linhas_ + 1)}, QStringLiteral("0990"));
  return true;
}

bool TGeradorManad::GeraBlocoI_AbertPlanoContas() {
  Escreve({QStringLiteral("I001"), QStringLiteral("0")}, QStringLiteral("I001"));
  EscreveLinha(QStringLiteral("I005|G|"));
  ++contadores_[6];
  ++linhasBlocoI_;
  TZrTable pc;
  TOpcoesPlano op;
  if (!AbreSeExiste(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano) ||
      !CarregaOpcoesPlano(o_.Empresa, o_.Ano, op))
    return false;
  bool ok = true;
  int n = 0;
  const int total = pc.RecordCount();
  Percorre(pc, [&](TZrTable& t) {
    const QString codigo = TextoCampoManad(t, "CODIGO");
    const QString natureza = NaturezaManad(op.Grupo(codigo));
    const QString tipo = TextoCampoManad(t, "TIPO"), nome = TextoCampoManad(t, "NOME");
    if (natureza.isEmpty() || tipo.isEmpty() || nome.isEmpty()) {
      Mensagem(kErroManad, QStringLiteral("Problemas no plano de contas. conta:") + codigo);
      ok = false;
      return false;
    }
    QString superior = ContaSuperior(codigo, op.ZerosDireita, op.ZeroEGrau, op.Digitos);
    bool numero = false;
    if (superior.toLongLong(&numero) == 0 && numero) superior.clear();
    Escreve({QStringLiteral("I050"), QStringLiteral("0101") + o_.Ano, natureza, tipo,
             QString::number(GrauConta(codigo, op.ZeroEGrau, op.Digitos)), codigo, superior, nome},
            QStringLiteral("I050"));
    if (avisos_.Progresso) avisos_.Progresso(++n, total);
    return true;
  });
  return ok;
}

bool TGeradorManad::GeraBlocoI_SaldosMensais() {
  TZrTable pc, sc;
  TOpcoesPlano op;
  if (!AbrePlanoESaldos(pc, sc, op)) return false;
  const int modo = ModoSaldo(o_.Encerramento);
  Percorre(pc, [&](TZrTable& t) {
    if (TextoCampoManad(t, "TIPO") == QLatin1String("S")) return true;
    const QString codigo = TextoCampoManad(t, "CODIGO");
    const QString grupo = op.Grupo(codigo);
    for (int mes = o_.MesInicial; mes <= o_.MesFinal; ++mes) {
      TSaldoMes s;
      SaldoContaMes(codigo, mes, modo, s, op.Grupos, sc);
      Escreve({QStringLiteral("I150"), codigo, MesAnoManad(mes, o_.Ano), ValorManad(s.SaldoAnterior),
               IndicadorManad(grupo, s.SaldoAnterior), ValorManad(s.MovDebito),
               ValorManad(s.MovCredito), ValorManad(s.SaldoAtual), IndicadorManad(grupo, s.SaldoAtual)},
              QStringLiteral("I150"));
    }
    return true;
  });
  return true;
}

bool TGeradorManad::GeraBlocoI_Lancamentos() {
  TZrTable ge;
  if (!AbreEmpresa(ge)) {
    Mensagem(kErroManad, QStringLiteral("Não foi passível abrir o arquivo de empresas!"));
    return false;
  }
  const THistoricosManadSinco historicos(o_.Empresa);
  const QString docEnc = o_.Encerramento == TEncerramento::Anual ? QStringLiteral("99999")
                                                                  : QStringLiteral("99998");
  for (int mes = o_.MesInicial; mes <= o_.MesFinal; ++mes) {
    TZrTable la;
    if (!AbreSeExiste(la, QStringLiteral("CGLA"), o_.Empresa, o_.Ano, TextoMes(mes))) continue;
    la.SetIndexName(QStringLiteral("CGLAA"));
    // Field handles once per month file: the loop visits every entry of the year.
    const TField *fDoc = la.FieldByName(QStringLiteral("DOC")), *fHist = la.FieldByName(QStringLiteral("HIST")),
                 *fCod = la.FieldByName(QStringLiteral("CODHIST")), *fDeb = la.FieldByName(QStringLiteral("DEB")),
                 *fCred = la.FieldByName(QStringLiteral("CRED")), *fValor = la.FieldByName(QStringLiteral("VALOR")),
                 *fData = la.FieldByName(QStringLiteral("DATA")), *fLanc = la.FieldByName(QStringLiteral("LANC"));
    Percorre(la, [&](TZrTable&) {
      const QString doc = fDoc->AsString().trimmed();
      if (DocumentoExcluido(o_.Encerramento, doc)) return true;
      const QString hist = CampoManad(historicos.Texto(fCod->AsString(), fHist->AsString()));
      const QString deb = fDeb->AsString().trimmed(), cred = fCred->AsString().trimmed();
      const double valor = fValor->AsFloat();
      const QDate dia = fData->IsNull() ? QDate() : fData->AsDate();
      const QString data = dia.isValid() ? dia.toString(QStringLiteral("ddMMyyyy")) : QString();
      const QString lanc = fLanc->AsString().trimmed();
      auto linha = [&](const QString& conta, const QString& contra, const char* dc) {
        Escreve({QStringLiteral("I200"), data, conta, {}, contra, ValorManad(valor),
                 QString::fromLatin1(dc), doc, lanc,
                 doc == docEnc ? QStringLiteral("E") : QStringLiteral("N"), hist},
                QStringLiteral("I200"));
      };
      if (EmBranco(deb) || EmBranco(cred)) {
        if (EmBranco(cred)) linha(deb, {}, "D");
        else linha(cred, {}, "C");
      } else {
        linha(cred, deb, "C");
        linha(deb, cred, "D");
      }
      return true;
    });
  }
  return true;
}

bool TGeradorManad::GeraBlocoI_SaldosResultadoSemEncerramento() {
  struct TFechamento {
    int mes;
    QString data;
  };
  std::vector<TFechamento> meses;
  {
    TZrTable sc;
    if (!AbreSeExiste(sc, QStringLiteral("CGSC"), o_.Empresa, o_.Ano)) return false;
    sc.SetIndexName(QStringLiteral("CGSCC"));
    const bool mensais = o_.Encerramento == TEncerramento::Mensais;
    const QString doc = mensais ? QStringLiteral("99998") : QStringLiteral("99999");
    for (int mes = o_.MesInicial; mes <= o_.MesFinal; ++mes) {
      if (!mensais && mes != 12) continue;
      if (!sc.FindKey({TextoMes(mes), mensais ? QStringLiteral("2") : QStringLiteral("3")})) continue;
      // The closing date: the first entry of the closing document in the month.
      QString data = FimPeriodoManad(mes, o_.Ano);
      TZrTable la;
      if (AbreSeExiste(la, QStringLiteral("CGLA"), o_.Empresa, o_.Ano, TextoMes(mes))) {
        la.SetIndexName(QStringLiteral("CGLAB"));
        la.FindNearest({doc});
        if (!la.Eof() && TextoCampoManad(la, "DOC") == doc) data = DataManad(la, "DATA");
      }
      meses.push_back({mes, data});
    }
  }
  if (meses.empty()) return true;
  TZrTable pc, sc;
  TOpcoesPlano op;
  if (!AbrePlanoESaldos(pc, sc, op)) return false;
  const bool anual = o_.Encerramento == TEncerramento::Anual;
  for (const TFechamento& f : meses)
    Percorre(pc, [&](TZrTable& t) {
      const QString codigo = TextoCampoManad(t, "CODIGO");
      const QString grupo = op.Grupo(codigo);
      if (TextoCampoManad(t, "TIPO") == QLatin1String("S") ||
          (grupo != QLatin1String("3") && grupo != QLatin1String("4")))
        return true;
      // The balance just before the closing: a monthly closing takes the month's movement
      // (earlier monthly closings counted, mode 1); the annual one the year's movement
      // (mode 0), whatever monthly closings the year also has.
      TSaldoMes s;
      SaldoContaMes(codigo, f.mes, anual ? msMovimento : msEncerramentosAnteriores, s, op.Grupos, sc);
      Escreve({QStringLiteral("I250"), f.data, codigo, ValorManad(s.SaldoAtual),
               IndicadorManad(grupo, s.SaldoAtual)},
              QStringLiteral("I250"));
      return true;
    });
  return true;
}

QString TGeradorManad::ConverteContaK200(const QString& linha) {
  const int barra = linha.lastIndexOf(QLatin1Char('|'));
  const QString reduzida = linha.mid(barra + 1).trimmed();
  if (reduzida.size() < 3) return linha;
  TZrTable pc;
  if (!AbreSeExiste(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano)) return linha;
  pc.SetIndexName(QStringLiteral("CGPCC"));
  if (!pc.FindKey({reduzida.left(3), reduzida.mid(3)})) return linha;
  return linha.left(barra + 1) + TextoCampoManad(pc, "CODIGO");
}

bool TGeradorManad::ImportaBlocoK() {
  // The payroll's file may lie in the office's tree (another product's folder there): reached
  // beneath its root, never through a link.
  QFile f;
  if (!platform::os::OpenOnDescriptor(f, platform::os::OpenNamedFile(o_.ArquivoFolha, O_RDONLY),
                                      QIODevice::ReadOnly)) {
    const int erro = errno;
    if (erro == ENOENT)
      Mensagem(kErroManad, QStringLiteral("Arquivo não encontrado!\r") + o_.ArquivoFolha);
    else if (dbe::RefusedLink(erro))
      Mensagem(kErroManad, QString::fromStdString(
                               dbe::ERefusedName(dbe::TRefusal::Link,
                                                 QFile::encodeName(o_.ArquivoFolha).toStdString())
                                   .Message()));
    return false;
  }
  static const int numeros[] = {1, 50, 100, 150, 200, 250, 300, 990};
  bool ok = true;
  int n = 0;
  while (!f.atEnd()) {
    QByteArray bytes = f.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    ++n;
    if (!bytes.startsWith('K')) continue;
    QString linha = FromAnsi(bytes);
    bool numero = false;
    int reg = linha.mid(1, 3).toInt(&numero);
    if (!numero) reg = -9999;
    int indice = -1;
    for (int i = 0; i < 8; ++i)
      if (numeros[i] == reg) indice = 12 + i;
    // An unknown record is left out: every line of the file must be counted in 9999.
    if (indice < 0) {
      Mensagem(kErroManad, QStringLiteral("Arquivo MANAD inválido: linha %1\r%2").arg(n).arg(linha));
      ok = false;
      continue;
    }
    if (reg == 200 && o_.ConverterK200) linha = ConverteContaK200(linha);
    EscreveLinha(linha);
    ++contadores_[size_t(indice)];
  }
  return ok;
}

void TGeradorManad::GeraBloco9() {
  EscreveLinha(QStringLiteral("9001|0"));
  int n9900 = 4;
  for (int c : contadores_) n9900 += c > 0;
  for (size_t i = 0; i < kTipos.size(); ++i)
    if (contadores_[i] > 0)
      EscreveLinha(QStringLiteral("9900|%1|%2").arg(QLatin1String(kTipos[i])).arg(contadores_[i]));
  EscreveLinha(QStringLiteral("9900|9001|1"));
  EscreveLinha(QStringLiteral("9900|9900|%1").arg(n9900));
  EscreveLinha(QStringLiteral("9900|9990|1"));
  EscreveLinha(QStringLiteral("9900|9999|1"));
  EscreveLinha(QStringLiteral("9990|%1").arg(n9900 + 3));
  EscreveLinha(QStringLiteral("9999|%1").arg(linhas_ + 1));
}

bool TGeradorManad::Gera(const QString& arquivo) {
  contadores_.fill(0);
  linhas_ = 0;
  linhasBlocoI_ = 0;
  if (ConfereCadastros() != TFalta::Nenhuma) return false;
  platform::os::TTreeSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly)) return false;
  saida_ = &f;
  auto passo = [this](int p, const std::function<bool()>& corpo) {
    if (avisos_.Passo) avisos_.Passo(p, TEstadoPasso::Trabalhando);
    const bool ok = corpo();
    if (avisos_.Passo) avisos_.Passo(p, ok ? TEstadoPasso::Feito : TEstadoPasso::Falhou);
    return ok;
  };
  bool ok = false;
  try {
    if (GeraAbertura()) {
      ok = passo(pmBlocoZero, [this] { return GeraBlocoZero(); });
      ok = passo(pmPlanoContas, [this] { return GeraBlocoI_AbertPlanoContas(); }) && ok;
      ok = passo(pmSaldosMensais, [this] { return GeraBlocoI_SaldosMensais(); }) && ok;
      ok = passo(pmLancamentos, [this] { return GeraBlocoI_Lancamentos(); }) && ok;
      ok = passo(pmSaldosResultado, [this] { return GeraBlocoI_SaldosResultadoSemEncerramento(); }) && ok;
      Escreve({QStringLiteral("I990"), QString::number(linhasBlocoI_ + 1)}, QStringLiteral("I990"));
      ok = passo(pmFolha, [this] {
             if (o_.ArquivoFolha.isEmpty()) return true;
             return ImportaBlocoK();
           }) && ok;
      GeraBloco9();
    }
  } catch (...) {
    saida_ = nullptr;
    f.cancelWriting();
    throw;
  }
  saida_ = nullptr;
  if (!ok) {
    f.cancelWriting();
    return false;
  }
  return platform::os::CommitWhole(f);
}
