#include "journal/procura_lanc_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/arquivoslivros.h"
#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "janelas/atalhos.h"
#include "janelas/pesquisa.h"
#include "journal/documentos.h"
#include "journal/documentos_con.h"
#include "journal/lancamentos_con.h"
#include "journal/mescontabil.h"
#include "platform/ui/message_service.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"

using namespace platform::ui;

namespace {

const QString kSelecioneMes = QStringLiteral("Selecione o mês antes de realizar esta operação!");

// The complement is typed in capitals.
class TEditMaiusculas : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const QString t = e->text();
    if (!t.isEmpty() && t != t.toUpper()) {
      QKeyEvent maiuscula(e->type(), e->key(), e->modifiers(), t.toUpper(), e->isAutoRepeat(),
                          ushort(e->count()));
      QLineEdit::keyPressEvent(&maiuscula);
      return;
    }
    QLineEdit::keyPressEvent(e);
  }
};

// Opens the look-up of a code field with F2; leaving the complement searches.
class TFiltroTeclas : public QObject {
 public:
  TFiltroTeclas(TfrmLancamentosContabeisLoc* janela, QObject* pai)
      : QObject(pai), janela_(janela) {}

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
      if (auto* campo = dynamic_cast<TComboEdit*>(alvo)) {
        ExecutaProtegido([&] { janela_->PesquisaCampo(campo); });
        return true;
      }
    }
    if (e->type() == QEvent::FocusOut && alvo == janela_->edtCompl && !janela_->Excluindo()) {
      const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
      // Leaving by Tab or a click searches; switching windows does not.
      if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason)
        ExecutaProtegido([this] {
          janela_->btnLocalizarClick();
          janela_->btnLocalizar->setFocus(Qt::OtherFocusReason);
        });
    }
    return QObject::eventFilter(alvo, e);
  }

 private:
  TfrmLancamentosContabeisLoc* janela_;
};

// While the bulk delete runs on the browse's month, the browse takes no input and does not
// close (a close asks the run to stop instead): its month's tables must outlive the run. Its
// controls are disabled one by one, since disabling the browse would disable this window too.
class TBloqueiaBrowse : public QObject {
 public:
  TBloqueiaBrowse(QWidget* browse, bool& cancelar) : browse_(browse), cancelar_(cancelar) {
    browse_->installEventFilter(this);
    for (QWidget* w : browse_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isWindow() && w->isEnabled()) {
        w->setEnabled(false);
        desligados_ << w;
      }
  }
  ~TBloqueiaBrowse() override {
    for (const QPointer<QWidget>& w : desligados_)
      if (w) w->setEnabled(true);
    if (browse_) browse_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override {
    if (alvo == browse_ && e->type() == QEvent::Close) {
      e->ignore();
      cancelar_ = true;
      return true;
    }
    return QObject::eventFilter(alvo, e);
  }

 private:
  QPointer<QWidget> browse_;
  bool& cancelar_;
  QList<QPointer<QWidget>> desligados_;
};

}  // namespace

TfrmLancamentosContabeisLoc::TfrmLancamentosContabeisLoc(TfrmLancamentosContabeisCon* browse,
                                                         int tag)
    // Not a tool window: Qt keeps the keys of a tool window's owner live under it, so the
    // menu bar's and the browse's Alt+letters took this window's own (Alt+D opened "Ajuda").
    : QWidget(browse, Qt::Window | Qt::WindowStaysOnTopHint), Tag(tag), browse_(browse) {
  setObjectName(QStringLiteral("frmLancamentosContabeisLoc"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tag == 1 ? QStringLiteral("Deletar seleção...")
                          : QStringLiteral("Consulta de Lançamentos"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(CriaOpcoes());
  lblInformacao = new QLabel(this);
  lblInformacao->setObjectName(QStringLiteral("lblInformacao"));
  l->addWidget(lblInformacao);
  pgbExclusao = new QProgressBar(this);
  pgbExclusao->setObjectName(QStringLiteral("pgbExclusao"));
  pgbExclusao->hide();
  l->addWidget(pgbExclusao);
  l->addWidget(CriaBotoes());
  auto* esc = new QAction(this);
  esc->setShortcut(Qt::Key_Escape);
  esc->setShortcutContext(Qt::WindowShortcut);
  addAction(esc);
  connect(esc, &QAction::triggered, this, [this] { btnCancelaClick(); });
  auto* teclas = new TFiltroTeclas(this, this);
  for (TComboEdit* c : {kitcmbDocIni, kitCmbDocFim, kitcmbLanIni, kitcmbLanFim, kitcmbLPadIni,
                        kitcmbLPadFim, kitcmbHistIni, kitcmbHistFim})
    c->installEventFilter(teclas);
  edtCompl->installEventFilter(teclas);
  LigaAtalhos(this);
}

TfrmLancamentosContabeisLoc::~TfrmLancamentosContabeisLoc() = default;

namespace {

// Document and entry numbers are numbers, not codes: zero-filled as the month's files keep them.
QString NumeroDigitado(const QString& texto) {
  const QString t = texto.trimmed();
  return t.isEmpty() ? t : PreencheZeros(t, kLarguraNumero, true);
}

}  // namespace

TComboEdit* TfrmLancamentosContabeisLoc::NovoCodigo(QWidget* pai, const char* nome,
                                                    std::optional<TTipoCodigo> tipo) {
  auto* c = new TComboEdit(pai);
  c->setObjectName(QLatin1String(nome));
  c->SetMaxLength(5);
  c->setFixedWidth(80);
  c->OnExit = [c, tipo] {
    c->SetText(tipo ? CodigoDigitado(*tipo, c->Text()) : NumeroDigitado(c->Text()));
  };
  c->OnButtonClick = [this, c] { ExecutaProtegido([this, c] { PesquisaCampo(c); }); };
  return c;
}

QWidget* TfrmLancamentosContabeisLoc::CriaOpcoes() {
  gpbOpcoes = new QGroupBox(QStringLiteral(" Opções "), this);
  gpbOpcoes->setObjectName(QStringLiteral("gpbOpcoes"));
  auto* g = new QGridLayout(gpbOpcoes);
  int linha = 0;
  auto par = [&](const QString& titulo, QWidget* de, QWidget* ate) {
    auto* r = new QLabel(titulo, gpbOpcoes);
    r->setBuddy(de);
    g->addWidget(r, linha, 0);
    g->addWidget(de, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), gpbOpcoes), linha, 2);
    g->addWidget(ate, linha, 3);
    ++linha;
  };
  // A range of codes typed or looked up.
  auto codigos = [&](const QString& titulo, TComboEdit*& de, const char* nomeDe, TComboEdit*& ate,
                     const char* nomeAte, std::optional<TTipoCodigo> tipo) {
    de = NovoCodigo(gpbOpcoes, nomeDe, tipo);
    ate = NovoCodigo(gpbOpcoes, nomeAte, tipo);
    par(titulo, de, ate);
  };
  codigos(QStringLiteral("&Documento"), kitcmbDocIni, "kitcmbDocIni", kitCmbDocFim, "kitCmbDocFim",
          std::nullopt);
  codigos(QStringLiteral("Lançame&ntos"), kitcmbLanIni, "kitcmbLanIni", kitcmbLanFim,
          "kitcmbLanFim", std::nullopt);
  auto data = [this](const char* nome) {
    auto* d = new TDateEdit(gpbOpcoes);
    d->setObjectName(QLatin1String(nome));
    d->setFixedWidth(110);
    return d;
  };
  kitDateIni = data("kitDateIni");
  kitDateFim = data("kitDateFim");
  par(QStringLiteral("D&ata "), kitDateIni, kitDateFim);
  auto valor = [this](const char* nome) {
    auto* v = new TCurrencyEdit(gpbOpcoes);
    v->setObjectName(QLatin1String(nome));
    v->SetDisplayFormat(QStringLiteral("#,##0.00"));
    v->setFixedWidth(110);
    return v;
  };
  kitValorIni = valor("kitValorIni");
  kitValorFim = valor("kitValorFim");
  par(QStringLiteral("&Valor"), kitValorIni, kitValorFim);
  codigos(QStringLiteral("Lanc. &Padrão"), kitcmbLPadIni, "kitcmbLPadIni", kitcmbLPadFim,
          "kitcmbLPadFim", TTipoCodigo::LancamentoPadrao);
  codigos(QStringLiteral("&Histórico"), kitcmbHistIni, "kitcmbHistIni", kitcmbHistFim,
          "kitcmbHistFim", TTipoCodigo::Historico);
  edtCompl = new TEditMaiusculas(gpbOpcoes);
  edtCompl->setObjectName(QStringLiteral("edtCompl"));
  edtCompl->setMaxLength(200);
  auto* rc = new QLabel(QStringLiteral("Co&mplemento"), gpbOpcoes);
  rc->setBuddy(edtCompl);
  g->addWidget(rc, linha, 0);
  g->addWidget(edtCompl, linha, 1, 1, 3);
  return gpbOpcoes;
}

QWidget* TfrmLancamentosContabeisLoc::CriaBotoes() {
  auto* p = new QWidget(this);
  auto* l = new QHBoxLayout(p);
  l->setContentsMargins(0, 0, 0, 0);
  btnLocalizar = new QPushButton(QStringLiteral("&Localizar"), p);
  btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
  btnDeletar = new QPushButton(QStringLiteral("Deleta&r seleção"), p);
  btnDeletar->setObjectName(QStringLiteral("btnDeletar"));
  btnDeletar->setVisible(Tag == 1);
  btnCancela = new QPushButton(QStringLiteral("&Cancela"), p);
  btnCancela->setObjectName(QStringLiteral("btnCancela"));
  l->addStretch();
  l->addWidget(btnLocalizar);
  l->addWidget(btnDeletar);
  l->addWidget(btnCancela);
  connect(btnLocalizar, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { btnLocalizarClick(); }); });
  connect(btnDeletar, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { btnDeletarClick(); }); });
  connect(btnCancela, &QPushButton::clicked, this, [this] { btnCancelaClick(); });
  return p;
}

void TfrmLancamentosContabeisLoc::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  btnDeletar->setVisible(Tag == 1);
  Posiciona();
  MostraTotal();
  // The keys come here at once: typed ahead, they went to the browse behind, whose Enter
  // opened an entry for editing.
  raise();
  activateWindow();
  kitcmbDocIni->setFocus(Qt::OtherFocusReason);
}

void TfrmLancamentosContabeisLoc::Posiciona() {
  const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!tela) return;
  const QRect r = tela->availableGeometry();
  move(r.left() + r.width() - frameGeometry().width() - 50,
       r.top() + r.height() / 2 - frameGeometry().height() / 2);
}

TZrTable* TfrmLancamentosContabeisLoc::Lancamentos() const {
  if (!browse_ || !browse_->Mes()) return nullptr;
  return &browse_->Mes()->Lancamentos();
}

void TfrmLancamentosContabeisLoc::MostraTotal() {
  TZrTable* t = Lancamentos();
  lblInformacao->setText(QStringLiteral("Total de Registros: ") +
                         QString::number(t && t->Active() ? ContaLinhas(*t) : 0));
}

// Each field as leaving it leaves it: Alt+L searches without leaving the field typed last.
TCriteriosProcura TfrmLancamentosContabeisLoc::Criterios() const {
  TCriteriosProcura c;
  c.DocIni = NumeroDigitado(kitcmbDocIni->Text());
  c.DocFim = NumeroDigitado(kitCmbDocFim->Text());
  c.LanIni = NumeroDigitado(kitcmbLanIni->Text());
  c.LanFim = NumeroDigitado(kitcmbLanFim->Text());
  c.DataIni = kitDateIni->Text();
  c.DataFim = kitDateFim->Text();
  c.ValorIni = kitValorIni->Value();
  c.ValorFim = kitValorFim->Value();
  if (const auto f = FaixaDigitada(TTipoCodigo::LancamentoPadrao, kitcmbLPadIni->Text(),
                                   kitcmbLPadFim->Text())) {
    c.LPadIni = f->primeiro;
    c.LPadFim = f->ultimo;
  }
  if (const auto f =
          FaixaDigitada(TTipoCodigo::Historico, kitcmbHistIni->Text(), kitcmbHistFim->Text())) {
    c.HistIni = f->primeiro;
    c.HistFim = f->ultimo;
  }
  c.Complemento = edtCompl->text();
  return c;
}

void TfrmLancamentosContabeisLoc::btnLocalizarClick() {
  TZrTable* t = Lancamentos();
  if (!t) return;
  filtro_ = MontaFiltro(Criterios(), *t);
  const int n = AplicaFiltro(*t, filtro_);
  if (n > 0) {
    lblInformacao->setText(QStringLiteral("Registros encontrados: ") + QString::number(n));
    return;
  }
  lblInformacao->setText(QStringLiteral("Nenhum registro encontrado."));
  for (QLabel* l : {browse_->lblConDeb, browse_->lblDebtRed, browse_->lblConCre,
                    browse_->lblCredtRed, browse_->lblHistPad, browse_->lblComplemento})
    l->clear();
}

void TfrmLancamentosContabeisLoc::btnDeletarClick() {
  if (excluindo_ || !browse_ || !browse_->Mes()) return;
  btnLocalizarClick();
  TZrTable* t = Lancamentos();
  if (!t || t->IsEmpty()) {
    MessageDlg(QStringLiteral("A Consulta não retornou registros para serem deletados."),
               QStringLiteral("Informação!"), mtInformation, mbOK);
    return;
  }
  // a closed month is named before the question (the deletion would refuse it anyway)
  const TContextoMes& c = browse_->Mes()->Contexto();
  if (const QString recusa = RecusaPostagemMesEncerrado(c.Empresa, c.Ano, c.NumeroMes());
      !recusa.isEmpty()) {
    MessageDlg(recusa, QStringLiteral("Atenção !"), mtWarning, mbOK);
    return;
  }
  if (MessageDlg(QStringLiteral("Deseja apagar todos os lançamentos desta consulta?"),
                 QStringLiteral("Confirmação!"), mtConfirmation, mbYesNo, mbNo) != mrYes)
    return;
  const QString linha = lblInformacao->text();
  lblInformacao->setText(QStringLiteral("Apagando Registros"));
  excluindo_ = true;
  cancelar_ = false;
  gpbOpcoes->setEnabled(false);
  btnLocalizar->setEnabled(false);
  btnDeletar->setEnabled(false);
  pgbExclusao->setValue(0);
  pgbExclusao->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Everything comes back on every way out, an exception included.
  struct Restaura {
    TfrmLancamentosContabeisLoc* f;
    QString linha;
    ~Restaura() {
      QApplication::restoreOverrideCursor();
      f->excluindo_ = false;
      f->gpbOpcoes->setEnabled(true);
      f->btnLocalizar->setEnabled(true);
      f->btnDeletar->setEnabled(true);
      f->pgbExclusao->hide();
      f->lblInformacao->setText(linha);
    }
  };
  TExclusaoSelecao r;
  {
    Restaura restaura{this, linha};
    TBloqueiaBrowse bloqueio(browse_, cancelar_);
    r = ExcluiSelecao(*browse_->Mes(), [this](int feitos, int total) {
      pgbExclusao->setMaximum(std::max(total, 1));
      pgbExclusao->setValue(feitos);
      QCoreApplication::processEvents();  // the gauge repaints and Cancela is heard
      return !cancelar_;
    });
  }
  const QString mensagem = MensagemExclusaoSelecao(r);
  if (!mensagem.isEmpty())
    MessageDlg(
        mensagem,
        r.LancamentoFalho.isEmpty() ? QStringLiteral("Informação!") : QStringLiteral("Atenção !"),
        r.LancamentoFalho.isEmpty() ? mtInformation : mtWarning, mbOK);
  if (browse_ && browse_->Mes()) {
    browse_->AtualizaGrade();
    btnLocalizarClick();
  }
}

void TfrmLancamentosContabeisLoc::btnCancelaClick() {
  if (excluindo_) {
    cancelar_ = true;  // stops after the entry being deleted
    return;
  }
  close();
}

void TfrmLancamentosContabeisLoc::closeEvent(QCloseEvent* event) {
  if (excluindo_) {
    cancelar_ = true;
    event->ignore();
    return;
  }
  ExecutaProtegido([this] {
    TZrTable* t = Lancamentos();
    if (!t || !t->Active() || !t->Filtered()) return;
    if (MessageDlg(QStringLiteral("Deseja permanecer com o filtro atual ?"),
                   QStringLiteral("Aviso !"), mtConfirmation, mbYesNo) == mrNo) {
      RetiraFiltro(*t);
      browse_->AtualizaGrade();
    }
  });
  QWidget::closeEvent(event);
  // The browse takes the keys back once this window has gone (P, Esc and Ctrl+F4 are its).
  if (event->isAccepted() && browse_)
    QTimer::singleShot(0, browse_, [b = browse_] { b->RetomaTeclado(); });
}

void TfrmLancamentosContabeisLoc::PesquisaCampo(TComboEdit* campo) {
  if (!browse_ || !browse_->Mes()) return;
  const TContextoMes& c = browse_->Mes()->Contexto();
  if (campo == kitcmbDocIni || campo == kitCmbDocFim) {
    const QString doc = EscolheDocumento(this, c, QStringLiteral("CON"));
    if (!doc.isEmpty()) campo->SetText(doc);
  } else if (campo == kitcmbLanIni || campo == kitcmbLanFim) {
    PesquisaLancamentos({campo}, {QStringLiteral("LANC")}, c.Empresa, c.Ano, c.Mes);
  } else if (campo == kitcmbLPadIni || campo == kitcmbLPadFim) {
    PesquisaLancPadrao({campo}, {QStringLiteral("codigo")},
                       QStringLiteral("grupo = ") + AspasFiltro(GrupoLancPadrao) +
                           QStringLiteral(" and codigo <> ") + AspasFiltro(QStringLiteral("00000")),
                       true);
  } else if (campo == kitcmbHistIni || campo == kitcmbHistFim) {
    PesquisaHistoricos(
        {campo}, {QStringLiteral("CODIGO")},
        TipoHistorico == QLatin1String("1") ? EmpresaDosHistoricos(c.Empresa) : QString());
  }
}

TfrmLancamentosContabeisLoc* AbreProcuraLancamentos(TfrmLancamentosContabeisCon& browse,
                                                    bool exclusao) {
  if (browse.Ocupado()) return nullptr;
  if (!browse.Mes()) {
    MessageDlg(kSelecioneMes, QStringLiteral("Atenção!"), mtWarning, mbOK);
    browse.cbxMes->setFocus(Qt::OtherFocusReason);
    return nullptr;
  }
  if (exclusao) {
    if (!browse.MesAberto()) return nullptr;  // the command is off in a locked month
    if (browse.Mes()->Lancamentos().IsEmpty()) {
      MessageDlg(QStringLiteral("Não existem registros para serem excluídos."),
                 QStringLiteral("Informação!"), mtInformation, mbOK);
      return nullptr;
    }
  }
  const int tag = exclusao ? 1 : 0;
  // (no Q_OBJECT here: findChildren's cast would take any widget)
  for (QObject* filho : browse.children())
    if (auto* aberta = dynamic_cast<TfrmLancamentosContabeisLoc*>(filho);
        aberta && aberta->Tag == tag && aberta->isVisible()) {
      aberta->raise();
      aberta->activateWindow();
      return aberta;
    }
  auto* w = new TfrmLancamentosContabeisLoc(&browse, tag);
  w->GrupoLancPadrao = browse.Contexto().GrupoLancPadrao;
  w->TipoHistorico = browse.Contexto().TipoHistorico;
  w->show();
  return w;
}
