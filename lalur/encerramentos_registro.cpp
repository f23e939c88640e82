#include "lalur/encerramentos_registro.h"

#include <memory>

#include "core/funcoes.h"
#include "core/zrtable.h"
#include "lalur/comum_interno.h"
#include "lalur/exclusao.h"
#include "lalur/tabelas.h"
#include "platform/dbe/query.h"
#include "platform/ui/message_service.h"

using namespace platform::ui;

namespace {

// Only the confirming button goes on: Esc or closing the box answers "C&ancelar".
bool ConfirmaComBotao(const QString& texto, const QString& confirma) {
  return Ask(QStringLiteral("Atenção"), texto, MsgIcon::Question,
             {QStringLiteral("C&ancelar"), confirma}, 0, 0) == 1;
}

void ExecutaDelecaoLalur(const QString& pasta, const QString& sql, const QDate& data) {
  dbe::TQuery q;
  q.SetDatabaseName(pasta);
  q.SetSQL({sql});
  q.ParamByName(QStringLiteral("DATA")).SetAsDate(data);
  q.ExecSQL();
}

}  // namespace

void TEncerramentosLalur::Carrega(const QString& emp, const QString& exercicio) {
  QList<QDate> ds;
  for (const TEncerramentoLalur& e : ListaEncerramentosLalur(emp, exercicio, false)) ds << e.Data;
  CarregaDatas(emp, exercicio, ds);
}

void TEncerramentosLalur::CarregaDatas(const QString& emp, const QString& exercicio,
                                       const QList<QDate>& lista) {
  empresa = emp;
  ano = exercicio;
  datas = lista;
  AtualizaEmitidos();
  Seleciona(0);
}

void TEncerramentosLalur::AtualizaEmitidos() {
  emitidos.clear();
  TZrTable lalm;
  const bool aberta = !datas.isEmpty() && AbreLinhasLalur(lalm, empresa, ano);
  for (const QDate& d : datas) emitidos << (aberta && LalurEmitido(lalm, d));
}

void TEncerramentosLalur::Seleciona(int k) {
  const int a = ano.toInt();
  if (k < 1 || k > datas.size()) {
    selecionado = 0;
    inicio = QDate(a, 1, 1);
    fim = QDate(a, 12, 31);
    return;
  }
  selecionado = k;
  inicio = InicioPeriodo(k - 1);
  fim = datas[k - 1];
}

int TEncerramentosLalur::Indice(const QDate& x) const {
  for (int i = 0; i < datas.size(); ++i)
    if (x <= datas[i]) return i;
  return -1;
}

QDate TEncerramentosLalur::InicioPeriodo(int i) const {
  if (i <= 0) return datas.isEmpty() ? QDate(ano.toInt(), 1, 1) : QDate(datas[0].year(), 1, 1);
  return datas[i - 1].addDays(1);
}

QString TEncerramentosLalur::FiltroPeriodo() const {
  if (selecionado == 0) return {};
  // The previous closing's own date belongs to that closing only.
  return QStringLiteral("DATA >= '%1' AND DATA <= '%2'").arg(DataLalur(inicio), DataLalur(fim));
}

QStringList TEncerramentosLalur::Descricoes() const {
  QStringList r{QStringLiteral("< NENHUM >")};
  for (const QDate& d : datas)
    r << QStringLiteral("%1 DE %2 DE %3")
             .arg(d.toString(QStringLiteral("dd")), NomeMes(d.month()).toUpper(),
                  QString::number(d.year()));
  return r;
}

bool VerificaEncerramentosComLalur(TEncerramentosLalur& e, const QDate& x, TVarianteLalur v) {
  const bool parteB = v == TVarianteLalur::ParteB;
  const int n = int(e.datas.size());
  const int i = e.Indice(x);
  if (n == 0 || i < 0) return !parteB;
  e.AtualizaEmitidos();
  const QString di = DataLalur(e.datas[i]);
  bool confirmado = false;
  if (i < n - 1 && e.emitidos[i + 1]) {
    const QString texto =
        parteB ? QStringLiteral(
                     "Atenção, existe um encerramento posterior com Lalur emitido!\rSe confirmar "
                     "esta ação, TODOS os lançamentos da parte B posteriores\ra ") +
                     di +
                     QStringLiteral(" serão apagados e as emissões de LALUR canceladas.") +
                     QStringLiteral("\r") + QStringLiteral("Deseja continuar ?")
               : QStringLiteral(
                     "Atenção, existe um encerramento posterior com Lalur emitido!\rSe confirmar "
                     "esta ação, TODOS os lançamentos da parte B posteriores a\reste Lalur serão "
                     "apagados e as emisões posteriores canceladas.\rDeseja confirmar ?");
    if (!ConfirmaComBotao(texto,
                          parteB ? QStringLiteral("&continuar") : QStringLiteral("&Confirmar")))
      return false;
    confirmado = true;
  }
  if (!e.emitidos[i]) return true;
  if (!confirmado &&
      !ConfirmaComBotao(QStringLiteral("Atenção, A emissão do LALUR em ") + di +
                            QStringLiteral(" será cancelada!") + QStringLiteral("\r") +
                            QStringLiteral("Deseja continuar ?"),
                        QStringLiteral("&continuar")))
    return false;

  TZrTable lalm;
  if (!AbreLinhasLalur(lalm, e.empresa, e.ano)) return false;
  const QString pasta = lalm.DatabaseName();
  lalm.Close();
  ExecutaDelecaoLalur(pasta, QStringLiteral("delete from LALM where DATAENC>=:DATA"),
                      e.datas[i]);
  // The book lines are gone from Di on, whatever follows.
  for (int k = i; k < n; ++k) e.emitidos[k] = false;
  const QDate inicioAuto = parteB ? e.datas[i] : e.InicioPeriodo(i);
  const QString autoS = QStringLiteral("'S'");
  QString falha;
  for (const char* tabela : {"LALB", "LALI"}) {
    const QString t = QString::fromLatin1(tabela);
    try {
      ExecutaDelecaoLalur(pasta,
                          parteB ? QStringLiteral("delete from ") + t +
                                       QStringLiteral(" where (DATA=:DATA) and (AUTOMATICO=") +
                                       autoS + QStringLiteral(")")
                                 : QStringLiteral("delete from ") + t +
                                       QStringLiteral(" where (DATA>=:DATA) and (AUTOMATICO=") +
                                       autoS + QStringLiteral(")"),
                          inicioAuto);
      ExecutaDelecaoLalur(pasta, QStringLiteral("delete from ") + t +
                                     QStringLiteral(" where (DATA>:DATA)"),
                          e.datas[i]);
    } catch (const std::exception& erro) {
      if (falha.isEmpty()) falha = QString::fromUtf8(erro.what());
    }
  }
  if (!falha.isEmpty()) {
    // The issue is cancelled, but part B still holds rows of it: the save must not go on as
    // if all were clean.
    MessageDlg(QStringLiteral("Erro ao apagar os registros da parte B do LALUR:\r") + falha,
               QStringLiteral("Atenção !"), mtError, mbOK);
    return false;
  }
  return true;
}

bool DataValidaLalurB(TEncerramentosLalur& e, const QDate& x, QString& cauda) {
  cauda = QStringLiteral(" não pertence a nenhum encerramento!");
  const int i = e.Indice(x);
  if (i < 0) return false;
  e.AtualizaEmitidos();
  if (i == 0 || e.emitidos[i - 1]) return true;
  cauda = QStringLiteral(" não está no encerramento do próximo LALUR a ser emitido!");
  return false;
}
