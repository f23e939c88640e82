#include "govfiles/importa_lancamentos.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <memory>
#include <stdexcept>

#include "core/codigos.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "dbfengine/codepage.h"
#include "journal/lancamento.h"
#include "journal/mescontabil.h"
#include "journal/reprocessa.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"
#include "registers/plano.h"

namespace {

struct TContaImportacao {
  QString codigo, acesso, auxiliar, nome;
  bool analitica = true;
};

// The chart in memory: every line looks its two accounts up.
struct TPlanoImportacao {
  QHash<QString, TContaImportacao> porCodigo;
  QHash<QString, QString> porReduzido;  // ACESSO + "|" + AUXILIAR -> CODIGO
  int totalDigitos = 0;

  const TContaImportacao* Codigo(const QString& c) const {
    auto it = porCodigo.constFind(c);
    return it == porCodigo.cend() ? nullptr : &*it;
  }
  const TContaImportacao* Reduzido(const QString& acesso, const QString& aux) const {
    auto it = porReduzido.constFind(acesso + QLatin1Char('|') + aux);
    return it == porReduzido.cend() ? nullptr : Codigo(*it);
  }
};

TPlanoImportacao CarregaPlanoImportacao(const QString& empresa, const QString& ano) {
  TPlanoImportacao plano;
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true))
    throw std::runtime_error("O plano de contas da empresa não pôde ser aberto.");
  TField* fCodigo = t.FieldByName(QStringLiteral("CODIGO"));
  TField* fAcesso = t.FieldByName(QStringLiteral("ACESSO"));
  TField* fAux = t.FieldByName(QStringLiteral("AUXILIAR"));
  TField* fNome = t.FieldByName(QStringLiteral("NOME"));
  TField* fTipo = t.FieldByName(QStringLiteral("TIPO"));
  for (t.First(); !t.Eof(); t.Next()) {
    TContaImportacao c;
    c.codigo = fCodigo->AsString().trimmed();
    c.acesso = fAcesso->AsString().trimmed();
    c.auxiliar = fAux->AsString().trimmed();
    c.nome = fNome->AsString().trimmed();
    c.analitica = fTipo->AsString().trimmed() != QLatin1String("S");
    if (c.codigo.isEmpty()) continue;
    if (!c.acesso.isEmpty()) {
      // a null or empty auxiliary part is found as "00000" too
      plano.porReduzido.insert(c.acesso + QLatin1Char('|') + c.auxiliar, c.codigo);
      if (c.auxiliar.isEmpty())
        plano.porReduzido.insert(c.acesso + QStringLiteral("|00000"), c.codigo);
    }
    plano.porCodigo.insert(c.codigo, c);
  }
  plano.totalDigitos = TContextoMes::DaEmpresa(empresa, ano, 1).Digitos.Soma(15);
  return plano;
}

QSet<QString> CarregaHistoricosImportacao(const QString& empresa) {
  QSet<QString> codigos;
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGHP"), EmpresaDosHistoricos(empresa), {}, {}, false,
                   false, true))
    return codigos;
  for (t.First(); !t.Eof(); t.Next())
    codigos.insert(t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed());
  return codigos;
}

}  // namespace

void TLeituraImportacao::Erro(const QString& texto) {
  problemas << texto;
  erros << texto;
}

void TLeituraImportacao::NaoEncontrado(const QString& rotulo, const QString& texto) {
  problemas << rotulo + texto;
  if (!naoEncontrados.contains(texto)) naoEncontrados << texto;
}

void TLeituraImportacao::TotaisDiferentes() {
  problemas << QStringLiteral("Total de débitos e créditos na importação não conferem!");
  totaisDiferentes = true;
}

QStringList ListagemImportacao(const TLeituraImportacao& r) {
  QStringList l;
  if (!r.naoEncontrados.isEmpty()) {
    l << QString() << Centraliza(QStringLiteral("LISTAGEM DE CODIGOS NÃO ENCONTRADOS"), 50, ' ')
      << QString()
      << QStringLiteral(
             "Abaixo encontram-se as contas a débito, crédito e os históricos que não "
             "foram encontrados no Plano de Contas ou no cadastro de Histórico Padrão "
             "da empresa selecionada.")
      << QString() << r.naoEncontrados;
  }
  if (!r.erros.isEmpty()) {
    l << QString() << Centraliza(QStringLiteral("LISTAGEM DE LINHAS COM ERROS"), 50, ' ')
      << QString() << QStringLiteral("Abaixo encontram-se as linhas do arquivo que não puderam")
      << QStringLiteral("ser aceitas, com o motivo.") << QString() << r.erros;
  }
  if (r.totaisDiferentes)
    l << QStringLiteral(" ")
      << QStringLiteral("Total de débitos e créditos na importação não conferem!");
  l << QString() << QStringLiteral("Nenhum lançamento do arquivo foi gravado.");
  return l;
}

TLeituraImportacao LeArquivoImportacao(const TParametrosImportacao& p,
                                       const TPerguntaDia& perguntaDia,
                                       const TPainelLinha& painel) {
  TLeituraImportacao r;
  const TLayoutImportacao& l = p.layout;
  // The file may lie in the office's tree (the other products' folders there): reached beneath
  // its root, never through a link.
  QFile arquivo;
  if (!platform::os::OpenOnDescriptor(arquivo, platform::os::OpenNamedFile(p.arquivo, O_RDONLY),
                                      QIODevice::ReadOnly)) {
    r.Erro(
        dbe::RefusedLink(errno)
            ? QString::fromStdString(
                  dbe::ERefusedName(dbe::TRefusal::Link, QFile::encodeName(p.arquivo).toStdString())
                      .Message())
            : QStringLiteral("Arquivo informado não pode ser lido: %1").arg(p.arquivo));
    return r;
  }
  if (!DocumentoImportacaoValido(l.NUMDOC))
    r.Erro(QStringLiteral("Layout \"%1\": %2")
               .arg(l.NOME, QString::fromUtf8(kMensagemDocumentoImportacao)));
  if (!l.Fixo() && !l.Delimitado())
    r.Erro(QStringLiteral("Layout \"%1\": tipo de configuração desconhecido.").arg(l.NOME));

  const TPlanoImportacao plano = CarregaPlanoImportacao(p.empresa, p.ano);
  const QSet<QString> historicos = CarregaHistoricosImportacao(p.empresa);
  const bool temData = !l.Codigo(clData).isEmpty();
  const bool pontoDecimal = l.Delimitado() && l.Codigo(clValor).mid(8, 1) == QLatin1String("S");
  QDate dataDoDia;
  bool diaPerguntado = false;
  bool algumCampo = false;

  const QByteArray bytes = arquivo.readAll();
  int numero = 0;
  qsizetype inicio = 0;
  while (inicio < bytes.size()) {
    qsizetype fim = bytes.indexOf('\n', inicio);
    if (fim < 0) fim = bytes.size();
    QByteArray bruta = bytes.mid(inicio, fim - inicio);
    inicio = fim + 1;
    ++numero;
    if (bruta.endsWith('\r')) bruta.chop(1);
    const QString linha =
        dbfengine::AnsiToQString(std::string_view(bruta.constData(), size_t(bruta.size())));
    if (QString(linha).remove(QLatin1Char('0')).trimmed().isEmpty()) continue;

    const QString rotulo = QStringLiteral("Linha %1: ").arg(numero);
    QStringList motivos;
    QStringList faltam;  // codes the chart or the histories lack
    TCamposLinhaImportacao f;
    if (!CortaLinhaImportacao(l, linha, plano.totalDigitos, f)) {
      r.Erro(rotulo + QStringLiteral("início ou tamanho de campo do layout não numérico."));
      continue;
    }
    if (!f.Vazios()) algumCampo = true;
    const QString nf = f.nf.isEmpty() ? QString() : QStringLiteral(" NF:") + f.nf;

    TEntradaImportada e;
    e.linha = numero;
    TPainelImportacao vista;
    vista.linha = numero;
    vista.data = f.data;
    // accounts: the lookup mode follows the debit text's length
    const int modo = f.deb.size() == 3 ? 1 : f.deb.size() > 8 ? 2 : 3;  // reduced, full, mixed
    auto conta = [&](const QString& c, bool debito, QString& cod, QString& ace, QString& aux) {
      if (c.isEmpty()) return;
      QString& mostra = debito ? vista.debito : vista.credito;
      const TContaImportacao* achada = nullptr;
      bool porReduzido = false;
      // The reduced code's parts as the file gives them; a part that is no code finds none.
      const std::optional<QString> acesso = CodigoLido(TTipoCodigo::Acesso, c.left(3).trimmed());
      const std::optional<QString> auxiliar =
          CodigoLido(TTipoCodigo::Auxiliar, c.mid(3, 5).trimmed());
      const QString semAuxiliar = NormalizaAuxiliar(QString());
      if (modo == 1) {
        achada = plano.Reduzido(c, QString());
        if (!achada) achada = plano.Reduzido(c, semAuxiliar);
        if (!achada)
          if (const std::optional<QString> a = CodigoLido(TTipoCodigo::Acesso, c))
            achada = plano.Reduzido(*a, semAuxiliar);
        porReduzido = true;
      } else {
        achada = plano.Codigo(c);
        if (!achada && modo == 3 && acesso && auxiliar) {
          achada = plano.Reduzido(*acesso, NormalizaAuxiliar(*auxiliar));
          porReduzido = achada != nullptr;
        }
      }
      mostra = c + (achada      ? QStringLiteral("  -  ") + achada->nome
                    : modo == 1 ? QStringLiteral("  -  CÓDIGO REDUZIDO DESCONHECIDO")
                                : QStringLiteral("  -  CONTA DESCONHECIDA"));
      if (!achada) {
        faltam << (modo == 1 ? (debito ? QStringLiteral("Cód. R. a Débito..: ")
                                       : QStringLiteral("Cód. R. a Crédito.: "))
                             : (debito ? QStringLiteral("Conta Débito......: ")
                                       : QStringLiteral("Conta Crédito.....: "))) +
                      c + QStringLiteral(" - Não encontrada") + nf + QLatin1Char('.');
        return;
      }
      if (!achada->analitica) {
        motivos << (debito ? QStringLiteral("Conta Débito......: ")
                           : QStringLiteral("Conta Crédito.....: ")) +
                       c + QStringLiteral(" - Conta sintética não recebe lançamentos") + nf +
                       QLatin1Char('.');
        return;
      }
      cod = achada->codigo;
      if (porReduzido) {
        ace = acesso.value_or(c.left(3).trimmed());
        aux = NormalizaAuxiliar(auxiliar.value_or(QString()));
      } else if (!achada->acesso.isEmpty()) {
        ace = NormalizaAcesso(achada->acesso);
        aux = NormalizaAuxiliar(achada->auxiliar);
      }
    };
    conta(f.deb, true, e.DEB, e.DEB_ACE, e.DEB_AUX);
    conta(f.cred, false, e.CRED, e.CRE_ACE, e.CRE_AUX);
    if (f.deb.isEmpty() && f.cred.isEmpty())
      motivos << QStringLiteral("Lançamento sem conta a débito e sem conta a crédito.");

    // An empty history code is no history: "00000".
    const std::optional<QString> hist =
        CodigoLido(TTipoCodigo::Historico, f.hist.isEmpty() ? QStringLiteral("0") : f.hist);
    e.CODHIST = hist.value_or(f.hist);
    if (!hist)
      motivos << QStringLiteral("Código de histórico \"%1\" inválido").arg(f.hist) + nf +
                     QLatin1Char('.');
    else if (e.CODHIST != QLatin1String("00000") && !historicos.contains(e.CODHIST))
      faltam << QStringLiteral("Histórico Padrão..: ") + e.CODHIST +
                    QStringLiteral(" - Não encontrado") + nf + QLatin1Char('.');
    QStringList partes;
    for (const QString& s : {f.complemento, f.fornecedor, f.nf})
      if (!s.trimmed().isEmpty()) partes << s.trimmed();
    e.HIST = partes.join(QLatin1Char(' ')).left(200);
    if (historicos.contains(e.CODHIST))
      vista.historico = e.CODHIST + QStringLiteral("  -  ") + e.HIST;

    if (!LeValorImportacao(f.valor, pontoDecimal, e.centavos))
      motivos << QStringLiteral("Valor \"%1\" ilegível.").arg(f.valor);
    else if (e.centavos == 0)
      motivos << QStringLiteral("Valor zerado.");

    if (painel) {
      vista.valor = FormatFloat(QStringLiteral("R$ #,##0.00;R$ (#,##0.00)"), Reais(e.centavos));
      painel(vista);
    }

    if (temData) {
      const QString texto = TextoDataImportacao(l, f.data);
      const int antes = int(motivos.size());
      if (f.data.isEmpty() || !LeDataImportacao(texto, e.DATA))
        motivos << QStringLiteral("Lançamento sem o campo DATA ou com DATA inválida (\"%1\").")
                       .arg(f.data);
      else if (e.DATA.month() != p.mes || QString::number(e.DATA.year()) != p.ano)
        motivos << QStringLiteral("Data %1 fora do mês da importação.")
                       .arg(e.DATA.toString(QStringLiteral("dd/MM/yyyy")));
      if (int(motivos.size()) > antes && r.linhaDataInvalida == 0) r.linhaDataInvalida = numero;
    } else {
      if (!diaPerguntado) {
        diaPerguntado = true;
        const std::optional<int> resposta = perguntaDia ? perguntaDia() : std::optional<int>(0);
        if (!resposta) {
          r.cancelada = true;
          return r;
        }
        const int dia = *resposta;
        dataDoDia = QDate(p.ano.toInt(), p.mes, dia);
        if (!dataDoDia.isValid())
          r.Erro(QStringLiteral("Dia %1 não existe no mês da importação.").arg(dia));
      }
      e.DATA = dataDoDia;
    }

    if (!motivos.isEmpty() || !faltam.isEmpty()) {
      for (const QString& m : faltam) r.NaoEncontrado(rotulo, m);
      for (const QString& m : motivos) r.Erro(rotulo + m);
      continue;
    }
    // values hold 14 digits, so only some 92,000 lines of the largest ones pass the totals'
    // range; such a file is refused there instead of being summed past it
    bool estouro = false;
    if (!e.DEB.isEmpty()) estouro |= __builtin_add_overflow(r.debitos, e.centavos, &r.debitos);
    if (!e.CRED.isEmpty()) estouro |= __builtin_add_overflow(r.creditos, e.centavos, &r.creditos);
    if (estouro) {
      r.Erro(rotulo + QStringLiteral("Total de débitos ou de créditos passa do limite."));
      break;
    }
    r.entradas.push_back(std::move(e));
  }

  r.layoutIncompativel = !algumCampo && numero > 0;
  if (r.layoutIncompativel) {
    const QString texto =
        QStringLiteral(
            "O arquivo \"%1\", está incompatível com as configurações do LAYOUT \"%2\" "
            "cadastrado no sistema.")
            .arg(QFileInfo(p.arquivo).fileName(), l.NOME);
    r.problemas.prepend(texto);
    r.erros.prepend(texto);
  }
  if (r.entradas.empty() && r.problemas.isEmpty())
    r.Erro(QStringLiteral("O arquivo não contém lançamentos."));
  const int primeiro = p.lancInicial.trimmed().toInt();
  if (primeiro < 1 || primeiro + qint64(r.entradas.size()) - 1 > 99999)
    r.Erro(QStringLiteral("Os números de lançamento passariam de 99999."));
  if (r.debitos != r.creditos) r.TotaisDiferentes();
  return r;
}

bool DocumentoNoMes(const QString& empresa, const QString& ano, int mes, const QString& doc) {
  TZrTable t;
  if (!AbreLancamentosMes(t, empresa, ano, mes)) return false;
  t.SetIndexName(QString::fromLatin1(CGLA::TagDoc));
  return t.LocalizaChave({doc});
}

QString PrimeiroLancamentoProposto(const QString& empresa, const QString& ano, int mes) {
  const QString pasta = DiretorioDados + empresa + QLatin1Char('/') + ano + QLatin1Char('/');
  const QString nome = QStringLiteral("CGLA") + TextoMes(mes) + QStringLiteral(".DBF");
  if (!ExisteTabela(pasta + nome)) return QStringLiteral("00001");
  return ProximoLancamento(pasta, TextoMes(mes));
}

namespace {

// Deletes the month's entries with these numbers (tag CGLAA).
void ExcluiLancamentosImportacao(TZrTable& cgla, const QStringList& numeros) {
  cgla.SetIndexName(QString::fromLatin1(CGLA::TagLanc));
  for (const QString& n : numeros)
    if (cgla.LocalizaChave({n})) cgla.Delete();
}

void AnexaLancamentoImportacao(TZrTable& cgla, const TLancamento& l) {
  cgla.AppendRecord({l.LANC, l.DOC, l.DATA, l.LANC_PAD, l.DEB, l.CRED, l.DEB_ACE, l.DEB_AUX,
                     l.CRE_ACE, l.CRE_AUX, l.VALOR, l.CODHIST, l.HIST, l.FLAG, l.LANCRTB});
}

bool DocumentoPostadoImportacao(const QString& empresa, const QString& ano, int mes,
                                const QString& doc) {
  TZrTable t;
  if (!AbreDocumentosMes(t, empresa, ano, mes)) return false;
  return t.LocalizaChave({doc});
}

}  // namespace

QStringList GravaImportacao(const TParametrosImportacao& p, const TLeituraImportacao& leitura,
                            TDocumentoExistente existente, const TProgressoImportacao& progresso) {
  if (!leitura.Valida()) throw std::logic_error("importação com linhas inválidas");
  const QString doc = p.layout.NUMDOC.trimmed();
  const int total = int(leitura.entradas.size());
  const QString mm = TextoMes(p.mes);
  QStringList escritos;

  // A closed month would keep a closing that no longer matches it.
  if (const QString recusa = RecusaPostagemMesEncerrado(p.empresa, p.ano, p.mes); !recusa.isEmpty())
    throw std::runtime_error(recusa.toStdString());

  dbe::TBatchScope lote;
  TZrTable cgla;
  if (!AbreLancamentosMes(cgla, p.empresa, p.ano, p.mes))
    throw std::runtime_error("O arquivo de lançamentos do mês não pôde ser aberto.");
  // the numbers must follow every entry of the month, or they would overwrite others
  const int primeiro = p.lancInicial.trimmed().toInt();
  if (primeiro < PrimeiroLancamentoProposto(p.empresa, p.ano, p.mes).toInt())
    throw std::runtime_error(
        "Número do lançamento não pode ser menor que o número do último lançamento realizado "
        "neste mês, pois os mesmos seriam sobrepostos.");

  // the document as it is: its entries and whether it was posted, to restore on failure
  std::vector<TLancamento> antigos;
  cgla.SetIndexName(QString::fromLatin1(CGLA::TagDocLanc));
  LocalizaProximo(cgla, {doc});
  for (; !cgla.Eof() && cgla.FieldByName(QStringLiteral("DOC"))->AsString().trimmed() == doc;
       cgla.Next())
    antigos.push_back(TLancamento::DoRegistro(cgla));
  const bool havia = !antigos.empty();
  const bool postado = havia && DocumentoPostadoImportacao(p.empresa, p.ano, p.mes, doc);

  const TDigitosGrau digitos = TContextoMes::DaEmpresa(p.empresa, p.ano, p.mes).Digitos;
  TDocumentosMes documentos(p.empresa, p.ano, mm, digitos, &cgla);  // one handle on CGLAmm
  // A station killed in the middle leaves part of the document: the next one says which.
  dbe::NameOperation(cgla, PalavrasImportacao(p.mes, doc));
  bool estornado = false, antigosExcluidos = false;
  try {
    if (postado) {
      documentos.Atualiza(doc, mdEstorna);
      estornado = true;
    }
    if (havia && existente == TDocumentoExistente::Substitui) {
      QStringList numeros;
      for (const TLancamento& a : antigos) numeros << a.LANC;
      ExcluiLancamentosImportacao(cgla, numeros);
      antigosExcluidos = true;
    }
    int n = primeiro;
    for (const TEntradaImportada& e : leitura.entradas) {
      TLancamento l;
      l.LANC = PreencheZeros(int64_t(n++), 5, true);
      l.DOC = doc;
      l.DATA = e.DATA;
      l.DEB = e.DEB;
      l.DEB_ACE = e.DEB_ACE;
      l.DEB_AUX = e.DEB_AUX;
      l.CRED = e.CRED;
      l.CRE_ACE = e.CRE_ACE;
      l.CRE_AUX = e.CRE_AUX;
      l.VALOR = Reais(e.centavos);
      l.CODHIST = e.CODHIST;
      l.HIST = e.HIST;
      AnexaLancamentoImportacao(cgla, l);
      escritos << l.LANC;
      if (progresso && (escritos.size() % 256 == 0 || escritos.size() == total))
        progresso(int(escritos.size()), total);
    }
    if (p.atualiza) documentos.Atualiza(doc, mdPosta);
  } catch (...) {
    // Atualiza is whole or undone: on its failure the document is as the step before left it
    ExcluiLancamentosImportacao(cgla, escritos);
    if (antigosExcluidos)
      for (const TLancamento& a : antigos) AnexaLancamentoImportacao(cgla, a);
    if (estornado) documentos.Atualiza(doc, mdPosta);
    throw;
  }
  cgla.Close();
  lote.End();
  return escritos;
}
