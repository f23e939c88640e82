#include "lalur/exclusao.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QStyle>
#include <algorithm>

#include "core/campos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "lalur/diario_interno.h"
#include "lalur/tabelas.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/message_service.h"

std::function<void(const QString& tabela)> ExclusaoLalurAntesDeApagar;

namespace {

QDate DataCampoExclusao(const TDataSet& t, const char* campo) {
  return t.FieldByName(QString::fromLatin1(campo))->AsDate();
}

// The CGSC rows of the month and kind exist (tag MES, TIPO).
bool MesTemSaldosLalur(TZrTable& sc, int mes, const QString& tipo) {
  const QString mm = TextoMes(mes);
  if (!sc.FindKey({mm, tipo})) return false;
  for (; !sc.Eof(); sc.Next()) {
    if (TextoCampo(sc, CGSC::MES) != mm || TextoCampo(sc, CGSC::TIPO) != tipo) return false;
    if (!sc.IsDeleted()) return true;
  }
  return false;
}

// The date of the first entry of the document in the month's CGLA; invalid when none.
QDate DataDocumentoLalur(const QString& empresa, const QString& ano, int mes, const char* doc) {
  TZrTable la;
  if (!AbreLancamentosMes(la, empresa, ano, mes)) return {};
  la.SetIndexName(QString::fromLatin1(CGLA::TagDoc));
  const QString d = QString::fromLatin1(doc);
  la.SetRange({d}, {d});
  for (la.First(); !la.Eof(); la.Next())
    if (!la.IsDeleted()) return DataCampoExclusao(la, CGLA::DATA);
  return {};
}

const char kFalhaAbrirLalur[] = "Falha ao abrir as tabelas do Lalur";

}  // namespace

std::vector<TEncerramentoLalur> ListaEncerramentosLalur(const QString& empresa,
                                                        const QString& ano,
                                                        bool verificaEmissao) {
  std::vector<TEncerramentoLalur> v;
  TZrTable sc;
  if (!AbreSaldos(sc, empresa, ano)) return v;
  sc.SetIndexName(QString::fromLatin1(CGSC::TagMesTipo));
  for (int m = 1; m <= 12; ++m) {
    if (!MesTemSaldosLalur(sc, m, QStringLiteral("2"))) continue;
    const QDate d = DataDocumentoLalur(empresa, ano, m, DocEncerramentoMensal);
    if (d.isValid()) v.push_back({d, false, false});
  }
  // The annual closing has its book too, after the monthly ones (its result less theirs, see
  // the processing), unless a monthly closing has its date: one LALUR per date. Without it
  // the part A rows dated after the last monthly closing could never be printed.
  for (int m = 12; m >= 1; --m) {
    if (!MesTemSaldosLalur(sc, m, QStringLiteral("3"))) continue;
    const QDate d = DataDocumentoLalur(empresa, ano, m, DocEncerramentoAnual);
    if (!d.isValid()) continue;
    if (std::none_of(v.begin(), v.end(), [&d](const TEncerramentoLalur& e) { return e.Data == d; }))
      v.push_back({d, true, false});
    break;
  }
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.Data < b.Data; });
  if (verificaEmissao && !v.empty()) {
    TZrTable lm;
    if (AbreLinhasLalur(lm, empresa, ano))
      for (TEncerramentoLalur& e : v) e.Emitido = LalurEmitido(lm, e.Data);
  }
  return v;
}

void CarregaEncerramentosLalur(QComboBox* lista, const QString& empresa, const QString& ano) {
  const bool habilitada = lista->isEnabled();
  lista->setEnabled(false);
  lista->clear();
  const QIcon emitido = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  const QIcon naoEmitido = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  for (const TEncerramentoLalur& e : ListaEncerramentosLalur(empresa, ano, true)) {
    lista->addItem(e.Emitido ? emitido : naoEmitido, e.Data.toString(QStringLiteral("dd/MM/yyyy")));
    lista->setItemData(lista->count() - 1, e.Emitido ? 0 : 1, kPapelImagemEncerramento);
    lista->setItemData(lista->count() - 1, e.Anual, kPapelImagemEncerramento + 1);
  }
  lista->setEnabled(habilitada);
}

void CarregaEncerramentos(QComboBox* lista, const QString& empresa, const QString& ano) {
  lista->clear();
  for (const TEncerramentoLalur& e : ListaEncerramentosLalur(empresa, ano, false))
    lista->addItem(e.Data.toString(QStringLiteral("dd/MM/yyyy")));
}

std::vector<TEncerramentoLalur> EncerramentosDaLista(const QComboBox* lista) {
  std::vector<TEncerramentoLalur> v;
  if (!lista) return v;
  for (int i = 0; i < lista->count(); ++i) {
    TEncerramentoLalur e;
    e.Data = QDate::fromString(lista->itemText(i), QStringLiteral("dd/MM/yyyy"));
    e.Emitido = lista->itemData(i, kPapelImagemEncerramento).toInt() == 0 &&
                lista->itemData(i, kPapelImagemEncerramento).isValid();
    e.Anual = lista->itemData(i, kPapelImagemEncerramento + 1).toBool();
    v.push_back(e);
  }
  return v;
}

QString AvisoEncerramentoPosterior() {
  return QStringLiteral(
      "Atenção, existe um encerramento posterior a este com Lalur emitido!\r"
      "Se este for emitido, TODOS os lançamentos da parte B posteriores a\r"
      "este Lalur serão apagados e as emisões posteriores canceladas.\r"
      "Deseja continuar ?");
}

bool ConfirmaContinuarLalur(const QString& aviso) {
  using namespace platform::ui;
  MessageRequest r;
  r.caption = QStringLiteral("Atenção");
  r.text = aviso;
  r.icon = MsgIcon::Question;
  r.buttons = {{mrYes, QStringLiteral("C&ancelar")}, {mrNo, QStringLiteral("&Continuar")}};
  r.defaultResult = mrYes;
  r.escapeResult = mrCancel;  // Esc and closing the box cancel, never continue
  return Show(r).result == mrNo;
}

void ApagaLalurDesde(TZrTable& lm, TZrTable* lb, TZrTable* li, const QDate& d, const QDate& f,
                     const QDate& g, TDiarioLalur& diario,
                     const std::function<void(const char* tabela)>& antes) {
  auto antesDe = [&antes](const char* tabela) {
    return [&antes, tabela] {
      if (antes) antes(tabela);
    };
  };
  ApagaLinhasLalur(
      lm,
      [&](const TDataSet& t) {
        const QString c = TextoCampo(t, LALM::CONTALALUR);
        return DataCampoExclusao(t, LALM::DATAENC) >= d &&
               TextoCampo(t, LALM::TIPOLIVRO) == QLatin1String(LALM::ParteA) &&
               (c == QLatin1String(LinhaLalur::LucroPeriodo) ||
                c == QLatin1String(LinhaLalur::PrejuizoPeriodo)) &&
               TextoCampo(t, LALM::SEQUENCIA).isEmpty();
      },
      diario, antesDe(LALM::Arquivo));
  ApagaLinhasLalur(
      lm, [&](const TDataSet& t) { return DataCampoExclusao(t, LALM::DATAENC) >= d; }, diario,
      antesDe(LALM::Arquivo));
  auto automaticaOuPosterior = [&](const TDataSet& t) {
    const QDate data = DataCampoExclusao(t, "DATA");
    return (data >= f && TextoCampo(t, "AUTOMATICO") == QLatin1String("S")) || data > g;
  };
  if (lb) ApagaLinhasLalur(*lb, automaticaOuPosterior, diario, antesDe(LALB::Arquivo));
  if (li) ApagaLinhasLalur(*li, automaticaOuPosterior, diario, antesDe(LALI::Arquivo));
}

QString PalavrasProcessamentoLalur(const QDate& d) {
  return QStringLiteral("LALUR PROCESSAMENTO ") + d.toString(Qt::ISODate);
}

QString PalavrasExclusaoLalur(const QDate& d, const QDate& f, const QDate& g) {
  return QStringLiteral("LALUR EXCLUSAO %1 %2 %3")
      .arg(d.toString(Qt::ISODate), f.toString(Qt::ISODate), g.toString(Qt::ISODate));
}

bool ExcluiLalur(const QString& empresa, const QString& ano, const QComboBox* lista,
                 const QDate& d, bool comPeriodo, const QString& aviso, QString& mensagem,
                 QWidget* dono) {
  if (!lista)
    return ExcluiLalur(empresa, ano, static_cast<const std::vector<TEncerramentoLalur>*>(nullptr), d, comPeriodo, aviso, mensagem, dono);
  const std::vector<TEncerramentoLalur> v = EncerramentosDaLista(lista);
  return ExcluiLalur(empresa, ano, &v, d, comPeriodo, aviso, mensagem, dono);
}

bool ExcluiLalur(const QString& empresa, const QString& ano,
                 const std::vector<TEncerramentoLalur>* lista, const QDate& d, bool comPeriodo,
                 const QString& aviso, QString& mensagem, QWidget* /*dono*/) {
  std::vector<TEncerramentoLalur> lidos;
  if (!lista) {
    lidos = ListaEncerramentosLalur(empresa, ano, true);
    lista = &lidos;
  }
  TZrTable lm, lb, li;
  try {
    if (!AbreLinhasLalur(lm, empresa, ano) || !AbreLancamentosParteB(lb, empresa, ano) ||
        !AbreContasParteB(li, empresa, ano)) {
      mensagem = QString::fromUtf8(kFalhaAbrirLalur);
      return false;
    }
  } catch (const std::exception&) {
    mensagem = QString::fromUtf8(kFalhaAbrirLalur);
    return false;
  }

  // Without d in the list there is no period to start from: removing from 1 January would
  // wipe part B rows of closings that stay.
  int i = -1;
  for (int k = 0; k < int(lista->size()); ++k)
    if ((*lista)[size_t(k)].Data == d) {
      i = k;
      break;
    }
  if (!d.isValid() || i < 0) {
    mensagem = QStringLiteral("O encerramento de %1 não consta da lista de encerramentos do Lalur!")
                   .arg(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("?"));
    return false;
  }
  const QDate x = i < 1 ? QDate(d.year(), 1, 1) : (*lista)[size_t(i - 1)].Data.addDays(1);

  const QDate limite = comPeriodo ? x.addDays(-1) : d;
  bool avisa = i + 1 < int(lista->size()) && (*lista)[size_t(i + 1)].Emitido;
  if (!avisa && comPeriodo) avisa = (*lista)[size_t(i)].Emitido;
  auto posterior = [&](const TDataSet& t) { return DataCampoExclusao(t, "DATA") > limite; };
  if (!avisa) avisa = ContaLinhasLalur(lb, posterior) > 0 || ContaLinhasLalur(li, posterior) > 0;
  if (avisa && !ConfirmaContinuarLalur(aviso)) return false;

  mensagem = QStringLiteral("Erro ao inicilalizar as tabelas do LALUR!");
  const QDate f = comPeriodo ? x : d;
  const QDate g = comPeriodo ? x.addDays(-1) : d;
  dbe::TBatchScope escopo;
  TDesfazer desfazer;
  TDiarioLalur diario(desfazer);
  dbe::NameOperation(lm, PalavrasExclusaoLalur(d, f, g));
  ApagaLalurDesde(lm, &lb, &li, d, f, g, diario, [](const char* tabela) {
    if (ExclusaoLalurAntesDeApagar) ExclusaoLalurAntesDeApagar(QString::fromLatin1(tabela));
  });
  desfazer.Confirma();
  escopo.End();
  mensagem.clear();
  return true;
}
