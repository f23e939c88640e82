// The entry form's accounts (by full code, by reduced code, by standard entry), its history
// and complement.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "core/campos.h"
#include "core/codigos.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "journal/codred_dlg.h"
#include "journal/lancamentos_form.h"
#include "journal/mescontabil.h"
#include "journal/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/ui/message_service.h"
#include "registers/contas_form.h"
#include "registers/editsaida.h"
#include "registers/historicos.h"
#include "registers/historicos_dados.h"
#include "registers/plano.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

const QString kTagCodigo = QStringLiteral("CGPCA");
const QString kTagReduzido = QStringLiteral("CGPCC");

bool SoZeros(const QString& s) {
  for (QChar c : s)
    if (c != QLatin1Char('0')) return false;
  return true;
}

void Atencao(const QString& texto, MsgDlgType tipo = mtWarning) {
  MessageDlg(texto, QStringLiteral("Atenção !"), tipo, mbOK);
}

// Runs a search or dialog while the form's leaving checks stay quiet.
class TSemVerificar {
 public:
  explicit TSemVerificar(bool& flag) : flag_(flag), antes_(flag) { flag_ = true; }
  ~TSemVerificar() { flag_ = antes_; }
  TSemVerificar(const TSemVerificar&) = delete;
  TSemVerificar& operator=(const TSemVerificar&) = delete;

 private:
  bool& flag_;
  bool antes_;
};

}  // namespace

TfrmLancamentosContabeisCad::Lado TfrmLancamentosContabeisCad::LadoDe(bool debito) const {
  if (debito)
    return {kitdbedtDebt, medtAcessoDeb, kitcmbedtAuxDeb, pnlReduzidoDeb, lblContaDeb, lblDebito};
  return {kitdbedtCred, medtAcessoCred, kitcmbedtAuxCred, pnlReduzidoCred, lblContaCred,
          lblCredito};
}

void TfrmLancamentosContabeisCad::LigaEventosContas() {
  for (bool debito : {true, false}) {
    const Lado l = LadoDe(debito);
    auto* codigo = static_cast<TEditComSaida<TComboEdit>*>(l.codigo);
    codigo->Saida = [this, debito] { return ValidaConta(debito); };
    codigo->OnChange = [this, debito] { ContaDigitada(debito); };
    codigo->OnButtonClick = [this, debito] { PesquisaConta(debito, false); };
    codigo->OnEnter = [this, debito] {
      // One side per entry in a double document: the other side is filled, so move on.
      // (A move the user made is not one the field made by itself: an Enter next is the user's.)
      if (!mudando_ && DocumentoDobrado() && !CodigoDigitado(!debito).isEmpty()) focusNextChild();
    };
    l.acesso->OnChange = [this, debito] { medtAcessoChange(debito); };
    l.acesso->OnExit = [l] {
      l.acesso->SetText(::CodigoDigitado(TTipoCodigo::Acesso, l.acesso->Text()));
    };
    auto* aux = static_cast<TEditComSaida<TComboEdit>*>(l.auxiliar);
    aux->Saida = [this, debito] { return kitcmbedtAuxExit(debito); };
    aux->OnButtonClick = [this, debito] { PesquisaConta(debito, true); };
    aux->OnChange = [this, debito, l] {
      if (mudando_ || !l.auxiliar->hasFocus() || l.auxiliar->Text().size() < 5) return;
      AvancaPara(debito && medtAcessoCred->isEnabled() ? static_cast<QWidget*>(medtAcessoCred)
                                                       : kitdbedtHist);
    };
    connect(debito ? sbtDebito : sbtCredito, &QToolButton::clicked, this,
            [this, debito] { ConsultaMovimento(debito); });
  }
  auto* lp = static_cast<TEditComSaida<TComboEdit>*>(kitdbedtLPadrao);
  lp->Saida = [this] { return kitdbedtLPadraoExit(); };
  lp->OnButtonClick = [this] { PesquisaLancPadrao(); };
  auto* hist = static_cast<TEditComSaida<TComboEdit>*>(kitdbedtHist);
  hist->Saida = [this] { return kitdbedtHistExit(); };
  hist->OnButtonClick = [this] { PesquisaHistorico(); };
  connect(dbmemoComp, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = dbmemoComp->toPlainText();
    if (t.size() <= maxComplemento_) return;
    dbmemoComp->setPlainText(t.left(maxComplemento_));
    dbmemoComp->moveCursor(QTextCursor::End);
  });
}

// ---- accounts by full code ----

QString TfrmLancamentosContabeisCad::CodigoDigitado(bool debito) const {
  QString texto;
  for (QChar ch : LadoDe(debito).codigo->displayText())
    if (ch.isDigit() || ch == QLatin1Char(' ')) texto += ch;
  if (texto.trimmed().isEmpty()) return {};
  return NormalizaCodigoDigitado(texto, *plano_).codigo;
}

bool TfrmLancamentosContabeisCad::ProcuraConta(const QString& codigo) {
  if (codigo.isEmpty() || !tabPlano || !tabPlano->Active()) return false;
  if (tabPlano->IndexName() != kTagCodigo) tabPlano->SetIndexName(kTagCodigo);
  return tabPlano->LocalizaChave({codigo});
}

QString TfrmLancamentosContabeisCad::ProcuraReduzido(const QString& acesso,
                                                     const QString& auxiliar) {
  if (acesso.isEmpty() || !tabPlano || !tabPlano->Active()) return {};
  tabPlano->SetIndexName(kTagReduzido);
  QString codigo;
  if (tabPlano->LocalizaChave({acesso, auxiliar}))
    codigo = TextoCampo(*tabPlano, "CODIGO");
  tabPlano->SetIndexName(kTagCodigo);
  if (!codigo.isEmpty()) ProcuraConta(codigo);
  return codigo;
}

bool TfrmLancamentosContabeisCad::MostraConta(bool debito) {
  const Lado l = LadoDe(debito);
  if (!ProcuraConta(CodigoDigitado(debito))) {
    l.nome->clear();
    return false;
  }
  l.nome->setText(TextoCampo(*tabPlano, "NOME"));
  const bool antes = mudando_;
  mudando_ = true;
  l.acesso->SetText(TextoCampo(*tabPlano, "ACESSO"));
  l.auxiliar->SetText(TextoCampo(*tabPlano, "AUXILIAR"));
  mudando_ = antes;
  return true;
}

void TfrmLancamentosContabeisCad::LimpaConta(bool debito, bool reduzido) {
  const Lado l = LadoDe(debito);
  const bool antes = mudando_;
  mudando_ = true;
  if (reduzido) {
    l.acesso->SetText({});
    l.auxiliar->SetText({});
  } else {
    l.codigo->SetText({});
    l.nome->clear();
  }
  mudando_ = antes;
}

bool TfrmLancamentosContabeisCad::ValidaConta(bool debito) {
  if (saindoSemVerificar_ || IndoCancelar() || TrocandoModoCodigo()) return true;
  const Lado l = LadoDe(debito);
  QString codigo = CodigoDigitado(debito);
  if (DocumentoDobrado() && codigo.isEmpty()) {
    LimpaConta(debito, true);
    HabilitaCodigosReduzidos();
    return true;
  }
  if (codigo.isEmpty() || SoZeros(codigo)) {
    // Only moving on from the field (Enter, Tab) asks for an account; going back (Shift+Tab)
    // or to a field by its letter opens no search, which would take the keys meant there.
    // The side is checked again at OK.
    if (l.codigo->ExitReason() != Qt::TabFocusReason) return true;
    // The search starts from what was typed; nothing chosen leaves the side without an
    // account and the focus in its code.
    TPesquisaDigitada digitada;
    PesquisaConta(debito, false);
    return ProcuraConta(CodigoDigitado(debito));
  }
  if (!ProcuraConta(codigo)) {
    CadastraConta(debito, codigo, {}, {});
    // Not registered (No to the question): the code is refused and the focus stays on it; a
    // code typed next would otherwise go into the field after it.
    return MostraConta(debito);
  }
  if (TextoCampo(*tabPlano, "TIPO") != QLatin1String("A")) {
    MessageDlg(QStringLiteral("Não é possível fazer lançamento com contas sintéticas!"),
               QStringLiteral("Confirmação !"), mtWarning, mbOK);
    return false;
  }
  mudando_ = true;
  l.codigo->SetText(codigo);
  mudando_ = false;
  MostraConta(debito);
  HabilitaCodigosReduzidos();
  return true;
}

void TfrmLancamentosContabeisCad::ContaDigitada(bool debito) {
  if (mudando_) return;
  const Lado l = LadoDe(debito);
  // Only a code typed to its last digit is looked up.
  const bool completo = !l.codigo->displayText().contains(QLatin1Char(' '));
  if (!completo || !MostraConta(debito) ||
      TextoCampo(*tabPlano, "TIPO") != QLatin1String("A")) {
    l.nome->clear();
    return;
  }
  if (l.codigo->hasFocus()) Avanca();
}

void TfrmLancamentosContabeisCad::CadastraConta(bool debito, const QString& codigo,
                                                const QString& acesso, const QString& auxiliar) {
  TSemVerificar quieto(saindoSemVerificar_);
  tabPlano->Append();
  tabPlano->FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
  if (!acesso.isEmpty()) {
    tabPlano->FieldByName(QStringLiteral("ACESSO"))->SetAsString(acesso);
    tabPlano->FieldByName(QStringLiteral("AUXILIAR"))->SetAsString(auxiliar);
  }
  TDataSource fonte(tabPlano.get());
  {
    // Without a code it comes from the reduced-code dialog, whose "Ca&dastrar" the user chose.
    TCadastroDeOutroForm escopo(&fonte, true, codigo.isEmpty());
    TfrmPlanoCECad cad(*plano_, this);
    cad.Tag = 1;
    ExecDialog(cad);
  }
  if (tabPlano->State() == dsInsert || tabPlano->State() == dsEdit) tabPlano->Cancel();
  Foca(debito ? kitcmbedtAuxDeb : kitcmbedtAuxCred);
}

void TfrmLancamentosContabeisCad::PesquisaConta(bool debito, bool reduzido) {
  const TContextoMes& c = mes_.Contexto();
  const Lado l = LadoDe(debito);
  TSemVerificar quieto(saindoSemVerificar_);
  if (reduzido)
    PesquisaPlanoContas({l.acesso, l.auxiliar}, {QStringLiteral("ACESSO"), QStringLiteral("AUXILIAR")},
                        c.Empresa, c.Ano, QStringLiteral("TIPO = 'A'"), false);
  else
    PesquisaPlanoContas({l.codigo}, {QStringLiteral("CODIGO")}, c.Empresa, c.Ano,
                        QStringLiteral("TIPO = 'A'"), false);
  if (reduzido) {
    const TCodigoReduzido r = CodigoReduzidoDigitado(l.acesso->Text(), l.auxiliar->Text());
    const QString codigo = ProcuraReduzido(r.acesso, r.auxiliar);
    if (codigo.isEmpty()) return;
    mudando_ = true;
    l.codigo->SetText(codigo);
    mudando_ = false;
  }
  MostraConta(debito);
  HabilitaCodigosReduzidos();
}

// ---- accounts by reduced code ----

void TfrmLancamentosContabeisCad::medtAcessoChange(bool debito) {
  if (mudando_) return;
  const Lado l = LadoDe(debito);
  const QString acesso = l.acesso->Text().trimmed();
  HabilitaCodigosReduzidos();
  if (!CodigoCompleto(TTipoCodigo::Acesso, acesso)) return;
  // The access alone: the account whose auxiliary is the empty one.
  const TCodigoReduzido r = CodigoReduzidoDigitado(acesso, {});
  const QString codigo = ProcuraReduzido(r.acesso, r.auxiliar);
  if (codigo.isEmpty()) {
    AvancaPara(l.auxiliar);
    return;
  }
  mudando_ = true;
  l.auxiliar->SetText(r.auxiliar);
  l.codigo->SetText(codigo);
  mudando_ = false;
  if (!ValidaConta(debito)) return;
  AvancaPara(debito && medtAcessoCred->isEnabled() ? static_cast<QWidget*>(medtAcessoCred)
                                                   : kitdbedtHist);
}

bool TfrmLancamentosContabeisCad::kitcmbedtAuxExit(bool debito) {
  const Lado l = LadoDe(debito);
  if (saindoSemVerificar_ || IndoCancelar() || TrocandoModoCodigo() || Focado(l.acesso))
    return true;
  if (DocumentoDobrado() && l.auxiliar->Text().trimmed().isEmpty()) {
    LimpaConta(debito, false);
    HabilitaCodigosReduzidos();
    return true;
  }
  // Without an access nothing names an account, the auxiliary typed or not: nothing to look
  // up, and nothing the reduced-code dialog could register.
  const TCodigoReduzido r = CodigoReduzidoDigitado(l.acesso->Text(), l.auxiliar->Text());
  if (r.Vazio()) {
    Atencao(QStringLiteral("Código reduzido não foi digitado."));
    // Refused, so that the click or key that left the field goes no further; the access is
    // where the code is missing.
    if (!l.auxiliar->Text().trimmed().isEmpty())
      QTimer::singleShot(0, this, [this, l] { Foca(l.acesso); });
    return false;
  }
  mudando_ = true;
  l.acesso->SetText(r.acesso);
  l.auxiliar->SetText(r.auxiliar);
  mudando_ = false;
  const QString codigo = ProcuraReduzido(r.acesso, r.auxiliar);
  if (!codigo.isEmpty()) {
    mudando_ = true;
    l.codigo->SetText(codigo);
    mudando_ = false;
    return ValidaConta(debito);
  }
  LimpaConta(debito, false);
  QWidget* foco = RespostaCodigoReduzido(debito);
  if (foco == l.auxiliar) return false;
  QTimer::singleShot(0, this, [this, foco] { Foca(foco); });
  return true;
}

QWidget* TfrmLancamentosContabeisCad::RespostaCodigoReduzido(bool debito) {
  const Lado l = LadoDe(debito);
  const QString acesso = l.acesso->Text().trimmed(), aux = l.auxiliar->Text().trimmed();
  QWidget* foco = l.auxiliar;
  switch (PerguntaCodigoReduzido(this)) {
    case 1:
      CadastraConta(debito, {}, acesso, aux);
      break;
    case 6: {
      const TContextoMes& c = mes_.Contexto();
      {
        TSemVerificar quieto(saindoSemVerificar_);
        PesquisaPlanoContas({l.codigo}, {QStringLiteral("CODIGO")}, c.Empresa, c.Ano,
                            debito ? QStringLiteral("ACESSO IS NULL AND AUXILIAR IS NULL AND "
                                                    "TIPO = 'A'")
                                   : QStringLiteral("ACESSO IS NULL AND TIPO = 'A'"),
                            false);
      }
      if (ProcuraConta(CodigoDigitado(debito))) {
        tabPlano->Edit();
        tabPlano->FieldByName(QStringLiteral("ACESSO"))->SetAsString(acesso);
        tabPlano->FieldByName(QStringLiteral("AUXILIAR"))->SetAsString(aux);
        tabPlano->Post();
      } else {
        Atencao(QStringLiteral("Código Reduzido não foi associado à conta ou não existe conta "
                               "sem Código Reduzido para ser associada."),
                mtInformation);
      }
      MostraConta(debito);
      break;
    }
    default:
      foco = l.acesso;
      break;
  }
  if (ModoCodigo() == 2) foco = kitdbedtLPadrao;
  return foco;
}

void TfrmLancamentosContabeisCad::HabilitaCodigosReduzidos() {
  if (ModoCodigo() == 2) return;
  const bool dobrado = DocumentoDobrado();
  auto preenchido = [](const Lado& l) {
    return !(l.acesso->Text() + l.auxiliar->Text()).trimmed().isEmpty();
  };
  const Lado d = LadoDe(true), c = LadoDe(false);
  const bool debito = preenchido(d), credito = preenchido(c);
  for (QWidget* w : {static_cast<QWidget*>(c.acesso), static_cast<QWidget*>(c.auxiliar)})
    w->setEnabled(!dobrado || !debito);
  for (QWidget* w : {static_cast<QWidget*>(d.acesso), static_cast<QWidget*>(d.auxiliar)})
    w->setEnabled(!dobrado || !credito);
}

void TfrmLancamentosContabeisCad::ConfiguraPartida() {
  auto tabula = [](QWidget* w, bool entra) {
    w->setFocusPolicy(entra ? Qt::StrongFocus : Qt::ClickFocus);
  };
  const bool semDebito = ladoVazio_ == QLatin1String("D");
  const bool semCredito = ladoVazio_ == QLatin1String("C");
  tabula(kitdbedtDebt, !semDebito);
  tabula(kitdbedtCred, !semCredito);
  for (QWidget* w : {static_cast<QWidget*>(medtAcessoDeb), static_cast<QWidget*>(kitcmbedtAuxDeb)})
    tabula(w, !semDebito);
  for (QWidget* w :
       {static_cast<QWidget*>(medtAcessoCred), static_cast<QWidget*>(kitcmbedtAuxCred)})
    tabula(w, !semCredito);
}

// ---- standard entries ----

bool TfrmLancamentosContabeisCad::kitdbedtLPadraoExit() {
  if (saindoSemVerificar_ || IndoCancelar() || TrocandoModoCodigo()) return true;
  const QString codigo = ::CodigoDigitado(TTipoCodigo::LancamentoPadrao, kitdbedtLPadrao->Text());
  auto recusa = [this](const QString& texto) {
    Atencao(texto);
    lancPadrao_ = QStringLiteral("00000");
    kitdbedtLPadrao->SetText(lancPadrao_);
    return false;
  };
  if (codigo.isEmpty() || SoZeros(codigo))
    return recusa(QStringLiteral("Código de Lançamento Padrão não é válido. Informe um código "
                                 "existente ou desmarque a opção de digitação por \"Lanc. "
                                 "Padrão\"."));
  const QString grupo = mes_.Contexto().GrupoLancPadrao;
  if (!tabCGLP || !tabCGLP->Active()) return recusa(QStringLiteral("Código de Lançamento Padrão não existe."));
  tipoGrupoLP_.clear();
  if (tabCGLP->LocalizaChave({grupo, QStringLiteral("00000")}))
    tipoGrupoLP_ = TextoCampo(*tabCGLP, "CREDITO").left(1);
  if (!tabCGLP->LocalizaChave({grupo, codigo}))
    return recusa(QStringLiteral("Código de Lançamento Padrão não existe."));
  const QString deb = TextoCampo(*tabCGLP, "DEBITO"),
                cred = TextoCampo(*tabCGLP, "CREDITO");
  const QString hist = TextoCampo(*tabCGLP, "HISTORICO");
  const bool reduzido = tipoGrupoLP_ == QLatin1String("R");
  if (!PreencheLadoPadrao(true, deb, reduzido)) {
    Atencao(QStringLiteral("Conta a débito não existe no Plano de Contas desta empresa."));
    return false;
  }
  if (!PreencheLadoPadrao(false, cred, reduzido)) {
    Atencao(QStringLiteral("Conta a crédito não existe no Plano de Contas desta empresa."));
    return false;
  }
  lancPadrao_ = codigo;
  kitdbedtLPadrao->SetText(codigo);
  QString semZeros = hist;
  semZeros.remove(QLatin1Char('0'));
  if (semZeros.trimmed().isEmpty()) {
    kitdbedtHist->SetText(QStringLiteral("00000"));
    lblDescHist->clear();
    regraComplemento_ = 0;
    ConfiguraComplemento();
    return true;
  }
  const QString codHist = ::CodigoDigitado(TTipoCodigo::Historico, hist);
  if (!ProcuraHistorico(codHist)) {
    Atencao(QStringLiteral("Histórico Padrão inexistente."));
    return false;
  }
  kitdbedtHist->SetText(codHist);
  LimitaComplemento();
  ConfiguraComplemento();
  return true;
}

bool TfrmLancamentosContabeisCad::PreencheLadoPadrao(bool debito, const QString& conta,
                                                     bool reduzido) {
  QString codigo;
  if (reduzido)
    codigo = ProcuraReduzido(conta.left(3).trimmed(), conta.mid(3, 5).trimmed());
  else if (ProcuraConta(conta))
    codigo = conta;
  if (codigo.isEmpty()) return false;
  mudando_ = true;
  LadoDe(debito).codigo->SetText(codigo);
  mudando_ = false;
  return MostraConta(debito);
}

void TfrmLancamentosContabeisCad::PesquisaLancPadrao() {
  const QString grupo = mes_.Contexto().GrupoLancPadrao;
  if (grupo.toInt() <= 0) return;
  TSemVerificar quieto(saindoSemVerificar_);
  ::PesquisaLancPadrao({kitdbedtLPadrao}, {QStringLiteral("CODIGO")},
                       QStringLiteral("(grupo = '%1') AND (codigo > '00000')").arg(grupo), true);
}

// ---- history and complement ----

bool TfrmLancamentosContabeisCad::HistoricoExiste(const QString& codigo) {
  TZrTable& h = mes_.Historicos();
  return h.Active() && h.LocalizaChave({codigo});
}

bool TfrmLancamentosContabeisCad::ProcuraHistorico(const QString& codigo) {
  lblDescHist->clear();
  regraComplemento_ = 0;
  TZrTable& h = mes_.Historicos();
  if (!h.Active() || !h.LocalizaChave({codigo})) return false;
  lblDescHist->setText(TextoCampo(h, "NOME"));
  regraComplemento_ = TextoCampo(h, "TPCOMPL").toInt();
  return true;
}

bool TfrmLancamentosContabeisCad::kitdbedtHistExit() {
  if (saindoSemVerificar_ || IndoCancelar()) return true;
  const QString digitado = ::CodigoDigitado(TTipoCodigo::Historico, kitdbedtHist->Text());
  const QString codigo = digitado.isEmpty() ? QStringLiteral("00000") : digitado;
  kitdbedtHist->SetText(codigo);
  lblDescHist->clear();
  regraComplemento_ = 0;
  if (!SoZeros(codigo) && !ProcuraHistorico(codigo)) {
    CadastraHistorico(codigo);
    // Not registered (No to the question): the code is refused and the focus stays on it.
    if (!ProcuraHistorico(codigo)) return false;
  }
  LimitaComplemento();
  ConfiguraComplemento();
  return true;
}

void TfrmLancamentosContabeisCad::LimitaComplemento() {
  maxComplemento_ = 199 - int(lblDescHist->text().size());
  const QString t = dbmemoComp->toPlainText();
  if (t.size() > maxComplemento_) dbmemoComp->setPlainText(t.left(maxComplemento_));
}

void TfrmLancamentosContabeisCad::ConfiguraComplemento() {
  const bool fechado = regraComplemento_ == 3;
  if (fechado) dbmemoComp->clear();
  dbmemoComp->setEnabled(!fechado);
  dbmemoComp->setFocusPolicy(fechado ? Qt::NoFocus : Qt::StrongFocus);
  QPalette p = dbmemoComp->palette();
  p.setColor(QPalette::Base, fechado ? palette().color(QPalette::Window) : QColor(Qt::white));
  dbmemoComp->setPalette(p);
  if (mudando_) return;
  Foca(fechado ? static_cast<QWidget*>(curEdtValor) : dbmemoComp);
}

void TfrmLancamentosContabeisCad::CadastraHistorico(const QString& codigo) {
  TSemVerificar quieto(saindoSemVerificar_);
  TZrTable& h = mes_.Historicos();
  const QString tipo = mes_.Contexto().TipoHistorico;
  const bool daEmpresa = tipo == QLatin1String("1") || tipo == QLatin1String("2");
  h.Append();
  h.FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
  TDataSource fonte(&h);
  {
    TCadastroDeOutroForm escopo(&fonte);
    if (daEmpresa) {
      TfrmHPEmpCad cad(EmpresaDaTabelaHistoricos(mes_.Contexto().Empresa), this);
      ExecDialog(cad);
    } else {
      TfrmHistPdCad cad(QString(), this);
      ExecDialog(cad);
    }
  }
  if (h.State() == dsInsert || h.State() == dsEdit) h.Cancel();
}

void TfrmLancamentosContabeisCad::PesquisaHistorico() {
  const QString tipo = mes_.Contexto().TipoHistorico;
  const bool daEmpresa = tipo == QLatin1String("1") || tipo == QLatin1String("2");
  TSemVerificar quieto(saindoSemVerificar_);
  PesquisaHistoricos({kitdbedtHist}, {QStringLiteral("CODIGO")},
                     daEmpresa ? EmpresaDaTabelaHistoricos(mes_.Contexto().Empresa) : QString());
}
