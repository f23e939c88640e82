// The closing's parameters and the checks of its first page.
#include "journal/encerramento.h"

#include <QDir>

#include "core/campos.h"
#include "core/contas.h"
#include "core/estruturas.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"

namespace {

const char* const kNomesMes[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",
                                 "MAIO",    "JUNHO",     "JULHO",    "AGOSTO",
                                 "SETEMBRO", "OUTUBRO",  "NOVEMBRO", "DEZEMBRO"};

bool ContaExiste(const QString& empresa, const QString& ano, const QString& conta) {
  if (conta.isEmpty()) return false;
  TZrTable pc;
  if (!AbreArquivo(pc, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true)) return false;
  return pc.LocalizaChave({conta}) && TextoCampo(pc, "CODIGO") == conta;
}

QString TipoGrupo(const TGruposConta& g, const QString& conta) {
  if (conta.isEmpty() || !conta[0].isDigit() || conta[0] == QLatin1Char('0')) return {};
  return g[conta[0].digitValue()].trimmed();
}

bool EncerramentoArquivoExiste(const QString& empresa, const QString& ano, const QString& nome) {
  return ExisteTabela(
      QDir(DiretorioDados).filePath(empresa + QLatin1Char('/') + ano + QLatin1Char('/') + nome +
                                    QStringLiteral(".DBF")));
}

// The balance table holds a row of the month and kind (tag CGSCC).
bool TemSaldosDoTipo(TZrTable& sc, const QString& mm, const QString& tipo) {
  sc.SetIndexName(CGSC::TagMesTipo);
  if (!sc.FindKey({mm, tipo})) return false;
  for (; !sc.Eof(); sc.Next()) {
    if (TextoCampo(sc, "MES") != mm || TextoCampo(sc, "TIPO") != tipo) return false;
    if (!sc.IsDeleted()) return true;
  }
  return false;
}

// The month's totals file holds the closing document's row.
bool TemTotaisDoDocumento(const QString& empresa, const QString& ano, int mes,
                          const QString& doc) {
  if (!EncerramentoArquivoExiste(empresa, ano, QStringLiteral("CGLS") + TextoMes(mes)))
    return false;
  TZrTable ls;
  if (!AbreDocumentosMes(ls, empresa, ano, mes)) return false;
  return ls.LocalizaChave({doc}) && !ls.IsDeleted() && TextoCampo(ls, "CODIGO") == doc;
}

// The first later closing that a monthly closing of mes would precede, 0 when none.
int EncerramentoPosterior(const QString& empresa, const QString& ano, int mes) {
  for (int m = mes + 1; m <= 12; ++m)
    if (MesEncerrado(empresa, ano, m, false)) return m;
  if (mes < 12 && MesEncerrado(empresa, ano, 12, true)) return 12;
  return 0;
}

}  // namespace

EEncerramento::EEncerramento(const QString& mensagem, bool mesMarcado)
    : std::runtime_error(mensagem.toStdString()), mesMarcado_(mesMarcado) {}

QString EEncerramento::Mensagem() const { return QString::fromStdString(what()); }

QString TParametrosEncerramento::Documento() const {
  return QString::fromLatin1(Consolidado ? DocEncerramentoAnual : DocEncerramentoMensal);
}
QString TParametrosEncerramento::Tipo() const { return TipoSaldoDocumento(Documento()); }
int TParametrosEncerramento::ModoSaldo() const { return Consolidado ? 0 : 1; }

TParametrosEncerramento ContasChaveGravadas(const QString& empresa, const QString& ano) {
  TParametrosEncerramento p;
  p.Empresa = empresa;
  p.Ano = ano;
  TZrTable cf;
  if (!AbreArquivo(cf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true) ||
      cf.IsEmpty())
    return p;
  cf.First();
  p.LucroAcumulado = TextoCampo(cf, "CT_LUC_ACU");
  p.PrejuizoAcumulado = TextoCampo(cf, "CT_PRE_ACU");
  p.Resultado = TextoCampo(cf, "CT_RES_PER");
  return p;
}

bool MesEncerrado(const QString& empresa, const QString& ano, int mes, bool anual) {
  const QString doc = QString::fromLatin1(anual ? DocEncerramentoAnual : DocEncerramentoMensal);
  TZrTable sc;
  if (AbreSaldos(sc, empresa, ano) && TemSaldosDoTipo(sc, TextoMes(mes), TipoSaldoDocumento(doc)))
    return true;
  return TemTotaisDoDocumento(empresa, ano, mes, doc);
}

TVerificacaoEncerramento VerificaEncerramento(const TParametrosEncerramento& p,
                                              const QString& nomeEmpresa) {
  TVerificacaoEncerramento v;
  TGruposConta g;
  CarregaGruposConta(p.Empresa, p.Ano, g);
  auto falha = [&v](int campo, const QString& msg) {
    v.Campo = campo;
    v.Mensagem = msg;
    return v;
  };
  const QString naoExiste = QStringLiteral("Conta informada não existe no Plano de Contas.");
  if (!ContaExiste(p.Empresa, p.Ano, p.LucroAcumulado)) return falha(0, naoExiste);
  if (TipoGrupo(g, p.LucroAcumulado) != QLatin1String("2"))
    return falha(0, QStringLiteral("Conta de Lucros Acumulados tem que pertencer ao grupo do PASSIVO."));
  if (!ContaExiste(p.Empresa, p.Ano, p.PrejuizoAcumulado)) return falha(1, naoExiste);
  if (TipoGrupo(g, p.PrejuizoAcumulado) != QLatin1String("2"))
    return falha(1, QStringLiteral("Conta de Prejuízos Acumulados tem que pertencer ao grupo do PASSIVO."));
  if (!ContaExiste(p.Empresa, p.Ano, p.Resultado)) return falha(2, naoExiste);
  if (TipoGrupo(g, p.Resultado) != QLatin1String("5"))
    return falha(2, QStringLiteral("Conta de Resultados precisa pertencer a um grupo de RESULTADOS."));
  if (!p.Data.isValid()) return falha(3, QStringLiteral("Data informada não é uma data válida."));
  if (QString::number(p.Data.year()) != p.Ano)
    return falha(3, QStringLiteral("O ano da data de encerramento não confere com o ano atual da "
                                   "contabilidade da empresa: %1 - %2")
                        .arg(p.Empresa, nomeEmpresa));
  v.Titulo = QStringLiteral("Atenção !");
  if (TemTotaisDoDocumento(p.Empresa, p.Ano, p.Mes(), p.Documento()))
    return falha(3, QStringLiteral("O período informado já foi encerrado. Para refazer o processo, "
                                   "cancele-o através do menu \"Cancelar Encerramento\" e volte a "
                                   "este assistente."));
  // A closing before a later one would leave the later one built on balances that change.
  if (!p.Consolidado)
    if (const int m = EncerramentoPosterior(p.Empresa, p.Ano, p.Mes()))
      return falha(3, QStringLiteral("Existe um encerramento posterior a este período (%1). "
                                     "Cancele-o através do menu \"Cancelar Encerramento\" antes "
                                     "de encerrar este período.")
                          .arg(QString::fromUtf8(kNomesMes[m - 1])));
  return v;
}

void GravaContasChave(const TParametrosEncerramento& p) {
  TZrTable cf;
  if (!AbreArquivo(cf, QStringLiteral("CGCF"), p.Empresa, p.Ano, {}, false, false, true))
    throw EEncerramento(QStringLiteral("A configuração do plano não pôde ser aberta."));
  if (cf.IsEmpty()) {
    cf.Append();
    cf.FieldByName(QStringLiteral("CODIGO"))->SetAsString(p.Empresa);
  } else {
    cf.First();
    cf.Edit();
  }
  cf.FieldByName(QStringLiteral("CT_LUC_ACU"))->SetAsString(p.LucroAcumulado);
  cf.FieldByName(QStringLiteral("CT_PRE_ACU"))->SetAsString(p.PrejuizoAcumulado);
  cf.FieldByName(QStringLiteral("CT_RES_PER"))->SetAsString(p.Resultado);
  cf.Post();
}
