#include "janelas/auditoria_form.h"

#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/auditoria.h"
#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QDate kPrimeiroDia(1990, 1, 1);
const QDate kUltimoDia(2099, 12, 31);

TDateEdit* NovaData(QWidget* pai, const char* nome) {
  auto* d = new TDateEdit(pai);
  d->setObjectName(QString::fromLatin1(nome));
  d->DialogTitle = QStringLiteral("Selecione uma data");
  return d;
}

}  // namespace

TfrmAuditoria::TfrmAuditoria(QWidget* parent)
    : QWidget(parent),
      qryAuditoria(std::make_unique<dbe::TQuery>()),
      ds_(std::make_unique<TDataSource>(qryAuditoria.get())) {
  setObjectName(QStringLiteral("frmAuditoria"));
  setWindowTitle(QStringLiteral("Auditoria"));
  resize(760, 460);

  ppmnuAuditoria = new QMenu(this);
  mnuConfirmar = NovaAcao(this, "mnuConfirmar", QStringLiteral("Confirmar"), Qt::Key_Return);
  mnuRelatorio = NovaAcao(this, "mnuRelatorio", QStringLiteral("Relatório"), Qt::Key_R);
  mnuSair = NovaAcao(this, "mnuSair", QStringLiteral("&Sair"), {});
  ppmnuAuditoria->addActions({mnuConfirmar, mnuRelatorio, mnuSair});
  connect(mnuConfirmar, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { btnConsultaClick(); }); });
  connect(mnuRelatorio, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { btnRelatorioClick(); }); });
  connect(mnuSair, &QAction::triggered, this, [this] { Fecha(); });

  grdAuditoria = NovaGradeConsulta(this, "grdAuditoria", {}, ppmnuAuditoria, [] {});
  grdAuditoria->SetDataSource(ds_.get());
  const struct {
    const char* campo;
    const char* titulo;
    int largura;
  } colunas[] = {{"USUARIO", "Usuário", 180},
                 {"MODULO", "Módulo", 260},
                 {"ESTACAO", "Computador", 120},
                 {"DATA", "Data", 80},
                 {"HORA", "Hora", 60}};
  for (const auto& c : colunas) {
    TColumn* col = grdAuditoria->AddColumn(QString::fromLatin1(c.campo));
    col->Title()->Caption = QString::fromUtf8(c.titulo);
    col->SetWidth(c.largura);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CriaPainel());
  layout->addWidget(grdAuditoria, 1);
  for (QWidget* campo : {static_cast<QWidget*>(cboFiltro), static_cast<QWidget*>(dtpInicio),
                         static_cast<QWidget*>(dtpFinal), static_cast<QWidget*>(edtPesquisa),
                         static_cast<QWidget*>(grdAuditoria)})
    campo->installEventFilter(this);

  // Both tables must exist for the query.
  for (const char* tabela : {"CTUS", "CTAD"}) {
    TZrTable t;
    AbreArquivo(t, QString::fromLatin1(tabela), {}, {}, {}, true, false, true);
  }
  CampoFiltroAuditoria = QStringLiteral("US.NOME");
  ExcluiAuditoriaAntiga(QDate::currentDate().addDays(-kDiasAuditoria));
  AbreConsulta({}, kPrimeiroDia, kUltimoDia);
  DatasChange();
}

TfrmAuditoria::~TfrmAuditoria() {
  grdAuditoria->SetDataSource(nullptr);
}

QWidget* TfrmAuditoria::CriaPainel() {
  auto* painel = new QWidget(this);
  auto* g = new QGridLayout(painel);
  g->setContentsMargins(0, 0, 0, 0);
  cboFiltro = new QComboBox(painel);
  cboFiltro->setObjectName(QStringLiteral("cboFiltro"));
  cboFiltro->addItems({QStringLiteral("1 - Usuário"), QStringLiteral("2 - Módulo")});
  dtpInicio = NovaData(painel, "dtpInicio");
  dtpFinal = NovaData(painel, "dtpFinal");
  edtPesquisa = new TMaskEdit(painel);
  edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
  edtPesquisa->CharCase = ecUpperCase;
  lblPesquisa = new QLabel(QStringLiteral("&Usuário"), painel);
  lblPesquisa->setBuddy(edtPesquisa);
  btnConsulta = new QPushButton(QStringLiteral("Confirma"), painel);
  btnConsulta->setObjectName(QStringLiteral("btnConsulta"));
  btnConsulta->setToolTip(QStringLiteral("Confirma"));
  btnConsulta->setStatusTip(QStringLiteral("Confirma execução da pesquisa."));
  btnRelatorio = new QPushButton(QStringLiteral("Relatório"), painel);
  btnRelatorio->setObjectName(QStringLiteral("btnRelatorio"));
  btnRelatorio->setToolTip(QStringLiteral("Relatório"));
  btnRelatorio->setStatusTip(QStringLiteral("Imprime relatório da pesquisa atual."));

  const struct {
    const char* texto;
    QWidget* campo;
  } rotulos[] = {{"Filtrar po&r", cboFiltro}, {"&Inicio", dtpInicio}, {"&Final", dtpFinal}};
  int coluna = 0;
  for (const auto& r : rotulos) {
    auto* l = new QLabel(QString::fromUtf8(r.texto), painel);
    l->setBuddy(r.campo);
    g->addWidget(l, 0, coluna);
    g->addWidget(r.campo, 1, coluna++);
  }
  g->addWidget(lblPesquisa, 0, coluna);
  g->addWidget(edtPesquisa, 1, coluna++);
  g->setColumnStretch(coluna - 1, 1);
  g->addWidget(btnConsulta, 1, coluna++);
  g->addWidget(btnRelatorio, 1, coluna);

  dtpInicio->OnChange = [this] { DatasChange(); };
  dtpFinal->OnChange = [this] { DatasChange(); };
  edtPesquisa->OnChange = [this] { btnRelatorio->setEnabled(false); };
  connect(btnConsulta, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { btnConsultaClick(); }); });
  connect(btnRelatorio, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { btnRelatorioClick(); }); });
  connect(cboFiltro, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { cboFiltroChange(); }); });
  return painel;
}

bool TfrmAuditoria::DatasValidas() const {
  return dtpInicio->GetDate().isValid() && dtpFinal->GetDate().isValid();
}

void TfrmAuditoria::DatasChange() {
  const bool validas = DatasValidas();
  btnConsulta->setEnabled(validas);
  mnuConfirmar->setEnabled(validas);
  lblPesquisa->setEnabled(validas);
  AtivaCampo(edtPesquisa, validas);
}

void TfrmAuditoria::AbreConsulta(const QString& texto, const QDate& inicio, const QDate& fim) {
  MontaConsultaAuditoria(*qryAuditoria, CampoFiltroAuditoria, texto, inicio, fim);
  qryAuditoria->Open();
  inicio_ = inicio;
  fim_ = fim;
  textoConsulta_ = texto;
  // Shown as the event happened: the stored date is shifted, the station scrambled.
  if (TField* data = qryAuditoria->FindField(QStringLiteral("DATA")))
    data->OnGetText = [](TField& f, QString& texto, bool) {
      const QDate d = DataAuditoriaExibida(f.AsDateTime().date());
      texto = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
  if (TField* estacao = qryAuditoria->FindField(QStringLiteral("ESTACAO")))
    estacao->OnGetText = [](TField& f, QString& texto, bool) {
      texto = EstacaoAuditoriaExibida(f.AsString());
    };
  btnRelatorio->setEnabled(true);
  mnuRelatorio->setEnabled(true);
}

void TfrmAuditoria::btnConsultaClick() {
  if (!DatasValidas()) return;
  const QDate inicio = dtpInicio->GetDate(), fim = dtpFinal->GetDate();
  if (inicio > fim) {
    platform::ui::MessageBox(
        QStringLiteral("Data inicial está maior que a data final. Proceda a correção !"),
        QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    return;
  }
  AbreConsulta(edtPesquisa->Text().trimmed(), inicio, fim);
  intervaloConsulta_ = inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" A ") +
                       fim.toString(QStringLiteral("dd/MM/yyyy"));
  edtPesquisa->setFocus();
  edtPesquisa->selectAll();
}

void TfrmAuditoria::cboFiltroChange() {
  const int posicao = cboFiltro->currentIndex();
  if (posicao == filtroAnterior_) return;
  const bool modulo = posicao == 1;
  lblPesquisa->setText(modulo ? QStringLiteral("&Módulo") : QStringLiteral("&Usuário"));
  CampoFiltroAuditoria = modulo ? QStringLiteral("AD.NOME") : QStringLiteral("US.NOME");
  // The column searched comes first.
  grdAuditoria->Columns(1)->SetIndex(0);
  AbreConsulta({}, inicio_, fim_);
  edtPesquisa->SetText({});
  filtroAnterior_ = posicao;
}

std::unique_ptr<TReport> TfrmAuditoria::CriaRelatorio() {
  TCabecalhoAuditoria c;
  c.filtro = cboFiltro->currentText();
  c.intervalo = intervaloConsulta_;
  c.texto = textoConsulta_;
  return RelatorioAuditoria(qryAuditoria.get(), c);
}

void TfrmAuditoria::btnRelatorioClick() {
  if (!qryAuditoria->Active()) return;
  std::unique_ptr<TReport> r = CriaRelatorio();
  ProcessaPreviewCondensado(*r);
}

bool TfrmAuditoria::eventFilter(QObject* objeto, QEvent* evento) {
  // The grid keeps Esc for itself otherwise.
  if (evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
    Fecha();
    return true;
  }
  return QWidget::eventFilter(objeto, evento);
}

void TfrmAuditoria::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Fecha();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmAuditoria::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  cboFiltro->setFocus();
}

void TfrmAuditoria::Fecha() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}
