// The standard-entries window: the groups view, one group's entries view and the company
// that names the entries' accounts and histories.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/campos.h"
#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/lancpadrao.h"
#include "journal/lancpadrao_dados.h"
#include "platform/db/datasource.h"
#include "platform/ui/message_service.h"
#include "registers/emuso.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

bool SomenteCodigos = true;
QString EmpresaLancPadrao;
QString AnoLancPadrao;

namespace {

void NovoCalculado(TDataSet& t, const char* nome, int tamanho) {
  t.CreateField(ftString, QString::fromLatin1(nome), tamanho, fkCalculated);
}

// A cell's text cut at its line breaks, one line per 15 pixels from the top.
void DesenhaLinhas(TKitDBGrid* grade, const QRect& r, TColumn* coluna, bool destaque,
                   QPainter& p) {
  TField* f = coluna->Field();
  if (!f) return;
  p.setPen(grade->palette().color(destaque ? QPalette::HighlightedText : QPalette::Text));
  const QStringList linhas = f->DisplayText().split(QStringLiteral("\r\n"));
  for (int i = 0; i < linhas.size(); ++i)
    p.drawText(QRect(r.left() + 2, r.top() + 15 * i, r.width() - 4, 15),
               Qt::AlignLeft | Qt::AlignVCenter, linhas[i]);
}

}  // namespace

TfrmLancamentoPadraoCon::TfrmLancamentoPadraoCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmLancamentoPadraoCon"));
  setWindowTitle(QStringLiteral("Lançamento Padrão - GRUPOS"));
  tabGrupoMaster = new TZrTable(this);
  tabGrupoMaster->SetName(QStringLiteral("tabGrupoMaster"));
  dsGrupoMaster = new TDataSource(tabGrupoMaster);
  tabPlano = new TZrTable(this);
  tabHistorico = new TZrTable(this);
  CriaGrupos();
  CriaProcura();
  CriaPaginaRelatorioLP();
  resize(780, 460);
  if (!AbreTabela(QStringLiteral("CGLP"))) return;
  ExecutaProtegido([this] {
    tab->Close();
    for (const char* c : {"Udebito", "Ucredito", "Uhistorico"}) NovoCalculado(*tab, c, 90);
    for (const char* c : {"LKP_DEBITO", "LKP_CREDITO", "CALC_DEBITO_RED", "CALC_CREDITO_RED"})
      NovoCalculado(*tab, c, 30);
    NovoCalculado(*tab, "LKP_HISTORICO", 50);
    tab->OnCalcFields = [this](TDataSet& d) { CalculaLancamento(d); };
    tab->Open();
    tab->SetIndexName(QStringLiteral("CGLPA"));
    AbreArquivo(*tabGrupoMaster, QStringLiteral("CGLP"), {}, {}, {}, false, false, true);
    tabGrupoMaster->Close();
    NovoCalculado(*tabGrupoMaster, "TipoConta", 40);
    tabGrupoMaster->OnCalcFields = [](TDataSet& d) {
      d.FieldByName(QStringLiteral("TipoConta"))
          ->SetAsString(TipoContaLancPadrao(TextoCampo(d, "CREDITO")));
    };
    tabGrupoMaster->OnFilterRecord = [](TDataSet& d, bool& aceita) {
      aceita = TextoCampo(d, "CODIGO") == QLatin1String(kCodigoGrupoLP);
    };
    tabGrupoMaster->SetFiltered(true);
    tabGrupoMaster->Open();
    tabGrupoMaster->SetIndexName(QStringLiteral("CGLPA"));
    tabGrupoMaster->First();
    tabGrupoMaster->FieldByName(QStringLiteral("TipoConta"))->SetDisplayLabel(QStringLiteral("Tipo da Conta"));
    AbreHistoricos(QString());
    const QString primeiro =
        tabGrupoMaster->IsEmpty() ? QString() : TextoCampo(*tabGrupoMaster, "GRUPO");
    const TFaixaCodigos lancamentos = FaixaCodigos(TTipoCodigo::LancamentoPadrao);
    tab->SetRange({primeiro, lancamentos.primeiro}, {primeiro, lancamentos.ultimo});
    tab->First();
  });
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 55);
  AdicionaColuna(QStringLiteral("Udebito"), QStringLiteral("Débito"), 230);
  AdicionaColuna(QStringLiteral("Ucredito"), QStringLiteral("Crédito"), 230);
  AdicionaColuna(QStringLiteral("Uhistorico"), QStringLiteral("Histórico"), 240);
  for (auto [campo, titulo, largura] : {std::tuple{"GRUPO", "Grupo", 60},
                                        std::tuple{"DEBITO", "Descrição", 260},
                                        std::tuple{"TipoConta", "Tipo da Conta", 180}}) {
    TColumn* c = dbgrdGrupo->AddColumn(QString::fromLatin1(campo));
    c->Title()->Caption = QString::fromUtf8(titulo);
    c->SetWidth(largura);
  }
  PreencheGruposRel();
  MostraGrupos();
}

TfrmLancamentoPadraoCon::~TfrmLancamentoPadraoCon() {
  dbgrdGrupo->SetDataSource(nullptr);
  kitdbgrdConsulta->SetDataSource(nullptr);
  tab->OnCalcFields = nullptr;
  FechaTabelas(this);
  delete dsGrupoMaster;
  delete tabGrupoMaster;
  delete tabPlano;
  delete tabHistorico;
}

// ---- building ------------------------------------------------------------------------------

void TfrmLancamentoPadraoCon::CriaGrupos() {
  mnuLancamentos = NovaAcao(this, "mnuLancamentos", QStringLiteral("&Lançamentos"), Qt::Key_L,
                            QStringLiteral("Lançamentos<L>|Lançamentos padrão do grupo."));
  mnuGrupos = NovaAcao(this, "mnuGrupos", QStringLiteral("&Grupos"), Qt::Key_G,
                       QStringLiteral("Grupos<G>|Volta aos grupos de lançamentos padrão."));
  mnuProcurarLP = NovaAcao(this, "mnuProcurarLP", QStringLiteral("&Procurar..."), Qt::Key_P,
                           QStringLiteral("Procurar<P>|Procura um registro no arquivo."));
  mnuProcurarLP->setCheckable(true);
  // The base's search knows one key; groups and entries are searched inside their group.
  for (QWidget* w : {static_cast<QWidget*>(TlBar), static_cast<QWidget*>(kitdbgrdConsulta),
                     static_cast<QWidget*>(ppmnuConsulta)})
    w->removeAction(mnuProcurar);
  TlBar->insertAction(mnuRelatorio, mnuProcurarLP);
  TlBar->insertAction(mnuRelatorio, mnuLancamentos);
  TlBar->insertAction(mnuSair, mnuGrupos);
  ppmnuConsulta->insertAction(mnuRelatorio, mnuProcurarLP);
  ppmnuConsulta->insertAction(mnuRelatorio, mnuLancamentos);
  ppmnuConsulta->insertAction(mnuSair, mnuGrupos);
  kitdbgrdConsulta->addActions({mnuProcurarLP, mnuGrupos});
  dbgrdGrupo = NovaGradeConsulta(this, "dbgrdGrupo", QStringLiteral("Duplo clique altera"),
                                 ppmnuConsulta, [this] { mnuAlterarClick(); });
  dbgrdGrupo->SetDataSource(dsGrupoMaster);
  dbgrdGrupo->addActions(
      {mnuIncluir, mnuAlterar, mnuExcluir, mnuProcurarLP, mnuLancamentos, mnuRelatorio});
  kitdbgrdConsulta->SetRowsHeight(30);
  kitdbgrdConsulta->DefaultDrawing = false;
  kitdbgrdConsulta->OnDrawColumnCell = [](TKitDBGrid* g, const QRect& r, int, TColumn* c, bool d,
                                          QPainter& p) { DesenhaLinhas(g, r, c, d, p); };
  pnlGrupo = new QFrame(this);
  pnlGrupo->setObjectName(QStringLiteral("pnlGrupo"));
  pnlGrupo->setFrameShape(QFrame::StyledPanel);
  lblGrupoStrip = new QLabel(pnlGrupo);
  lblGrupoStrip->setObjectName(QStringLiteral("lblGrupoStrip"));
  lblEmpresaStrip = new QLabel(pnlGrupo);
  lblEmpresaStrip->setObjectName(QStringLiteral("lblEmpresaStrip"));
  auto* ls = new QVBoxLayout(pnlGrupo);
  ls->setContentsMargins(6, 3, 6, 3);
  ls->addWidget(lblGrupoStrip);
  ls->addWidget(lblEmpresaStrip);
  auto* pagina = static_cast<QVBoxLayout*>(shtConsulta->layout());
  pagina->insertWidget(1, pnlGrupo);
  pagina->addWidget(dbgrdGrupo, 1);
  auto liga = [this](QAction* a, void (TfrmLancamentoPadraoCon::*fn)()) {
    connect(a, &QAction::triggered, this,
            [this, fn] { ExecutaProtegido([this, fn] { (this->*fn)(); }); });
  };
  liga(mnuLancamentos, &TfrmLancamentoPadraoCon::mnuLancamentosClick);
  liga(mnuGrupos, &TfrmLancamentoPadraoCon::mnuGruposClick);
  liga(mnuProcurarLP, &TfrmLancamentoPadraoCon::mnuProcurarLPClick);
}

void TfrmLancamentoPadraoCon::AbreHistoricos(const QString& empresa) {
  AbreArquivo(*tabHistorico, QStringLiteral("CGHP"), empresa, {}, {}, false, false, true);
  contexto_.empresaHist = empresa;
}

// ---- views ---------------------------------------------------------------------------------

void TfrmLancamentoPadraoCon::MostraGrupos() {
  visaoGrupos_ = true;
  setWindowTitle(QStringLiteral("Lançamento Padrão - GRUPOS"));
  pnlProcuraLP->hide();
  mnuProcurarLP->setChecked(false);
  kitdbgrdConsulta->hide();
  pnlGrupo->hide();
  dbgrdGrupo->show();
  mnuLancamentos->setVisible(true);
  mnuGrupos->setVisible(false);
  if (tabGrupoMaster->Active()) tabGrupoMaster->Refresh();
  dbgrdGrupo->setFocus(Qt::OtherFocusReason);
}

bool TfrmLancamentoPadraoCon::MostraLancamentos(const QString& empresa, const QString& textoEmpresa) {
  if (!empresa.isEmpty()) {
    TZrTable gece;
    AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true);
    if (!gece.Active() || !gece.LocalizaChave({empresa})) {
      MessageDlg(QStringLiteral("Empresa não localizada, verifique o cadastro da empresa!"),
                 QStringLiteral("Atenção!"), mtWarning, mbOK);
      return false;
    }
    const QString central = TextoCampo(gece, "CODCENTRAL");
    if (!central.isEmpty() && !gece.LocalizaChave({central})) {
      MessageDlg(QStringLiteral("Empresa matriz não localizada, verifique o cadastro da empresa!"),
                 QStringLiteral("Atenção!"), mtWarning, mbOK);
      return false;
    }
  }
  SomenteCodigos = empresa.isEmpty();
  contexto_.somenteCodigos = SomenteCodigos;
  QString mascara;
  if (SomenteCodigos) {
    contexto_.empresa.clear();
    contexto_.ano.clear();
    AbreHistoricos(QString());
  } else {
    const TPlanoEmpresaLP p = PlanoEmpresaLP(empresa);
    EmpresaLancPadrao = empresa;
    AnoLancPadrao = p.ano;
    contexto_.empresa = empresa;
    contexto_.ano = p.ano;
    mascara = p.mascara;
    AbreHistoricos(EmpresaHistoricosLP(empresa));
  }
  AbrePlano();
  for (const char* c : {"DEBITO", "CREDITO"})
    tab->FieldByName(c)
        ->SetEditMask(contexto_.Reduzido() ? QString::fromLatin1(kMascaraReduzido) : mascara);
  lblGrupoStrip->setText(QStringLiteral("Grupo: ") + contexto_.grupo + QStringLiteral(" - ") +
                         contexto_.descricao + QStringLiteral("    Tipo da conta: ") +
                         TipoContaLancPadrao(contexto_.forma));
  lblEmpresaStrip->setText(QStringLiteral("Empresa: ") + textoEmpresa);
  // The group's entries: its own row, code "00000", is the group's header.
  const TFaixaCodigos lancamentos = FaixaCodigos(TTipoCodigo::LancamentoPadrao);
  tab->SetRange({contexto_.grupo, lancamentos.primeiro}, {contexto_.grupo, lancamentos.ultimo});
  tab->First();
  visaoGrupos_ = false;
  setWindowTitle(QStringLiteral("Lançamento Padrão - LANÇAMENTOS"));
  pnlProcuraLP->hide();
  mnuProcurarLP->setChecked(false);
  dbgrdGrupo->hide();
  pnlGrupo->show();
  kitdbgrdConsulta->show();
  mnuLancamentos->setVisible(false);
  mnuGrupos->setVisible(true);
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
  tab->Refresh();
  return true;
}

void TfrmLancamentoPadraoCon::AbrePlano() {
  tabPlano->Close();
  if (SomenteCodigos || contexto_.empresa.isEmpty() || contexto_.ano.isEmpty()) return;
  if (AbreArquivo(*tabPlano, QStringLiteral("CGPC"), contexto_.empresa, contexto_.ano, {}, false,
                  false, true))
    tabPlano->SetIndexName(contexto_.Reduzido() ? QStringLiteral("CGPCC") : QStringLiteral("CGPCA"));
}

void TfrmLancamentoPadraoCon::CalculaLancamento(TDataSet& d) {
  auto nomeConta = [this](const QString& v) {
    if (SomenteCodigos || !tabPlano->Active() || v.isEmpty()) return QString();
    const bool achou = contexto_.Reduzido()
                           ? tabPlano->LocalizaChave({v.left(3).trimmed(), v.mid(3, 5).trimmed()})
                           : tabPlano->LocalizaChave({v});
    return achou ? TextoCampo(*tabPlano, "NOME") : QString();
  };
  const bool r = contexto_.Reduzido();
  for (auto [campo, exibe, nome] : {std::tuple{"DEBITO", "Udebito", r ? "CALC_DEBITO_RED" : "LKP_DEBITO"},
                                    std::tuple{"CREDITO", "Ucredito", r ? "CALC_CREDITO_RED" : "LKP_CREDITO"}}) {
    TField* f = d.FieldByName(campo);
    const QString valor = f->AsString().trimmed();
    const QString codigo = ExibeComMascara(valor, f->EditMask());
    const QString n = nomeConta(valor);
    d.FieldByName(nome)->SetAsString(n);
    d.FieldByName(exibe)
        ->SetAsString(SomenteCodigos ? codigo : codigo + QStringLiteral("\r\n") + n);
  }
  const QString hist = TextoCampo(d, "HISTORICO");
  const QString nomeHist = tabHistorico->Active() && !hist.isEmpty() && tabHistorico->LocalizaChave({hist})
                               ? TextoCampo(*tabHistorico, "NOME")
                               : QString();
  d.FieldByName(QStringLiteral("LKP_HISTORICO"))->SetAsString(nomeHist);
  d.FieldByName(QStringLiteral("Uhistorico"))->SetAsString(hist + QStringLiteral("\r\n") + nomeHist);
}

void TfrmLancamentoPadraoCon::mnuLancamentosClick() {
  if (!tabGrupoMaster->Active() || tabGrupoMaster->IsEmpty()) return;
  contexto_.grupo = TextoCampo(*tabGrupoMaster, "GRUPO");
  contexto_.descricao = TextoCampo(*tabGrupoMaster, "DEBITO");
  contexto_.forma = TextoCampo(*tabGrupoMaster, "CREDITO");
  TfrmLancamentoPadraoConEmp dlg(this, this);
  ExecDialog(dlg);
}

void TfrmLancamentoPadraoCon::mnuGruposClick() {
  MostraGrupos();
}

// ---- commands ------------------------------------------------------------------------------

TfrmPadraoCad* TfrmLancamentoPadraoCon::CriaCadastro() {
  return new TfrmLancamentoPadraoCad(contexto_, this);
}

void TfrmLancamentoPadraoCon::AbreCadastroGrupo() {
  TEdicaoEmDialogo edicao(dsGrupoMaster);
  {
    TfrmLancamentoPadraoCadGrupo dlg(this);
    ExecDialog(dlg);
  }
  PreencheGruposRel();
  dbgrdGrupo->setFocus(Qt::OtherFocusReason);
}

void TfrmLancamentoPadraoCon::mnuIncluirClick() {
  if (!visaoGrupos_) return TfrmPadraoManut::mnuIncluirClick();
  if (!tabGrupoMaster->Active()) return;
  tabGrupoMaster->Insert();
  AbreCadastroGrupo();
}

void TfrmLancamentoPadraoCon::mnuAlterarClick() {
  if (!visaoGrupos_) return TfrmPadraoManut::mnuAlterarClick();
  if (!tabGrupoMaster->Active() || tabGrupoMaster->IsEmpty()) return;
  tabGrupoMaster->Edit();
  AbreCadastroGrupo();
}

void TfrmLancamentoPadraoCon::mnuExcluirClick() {
  if (!visaoGrupos_) return TfrmPadraoManut::mnuExcluirClick();
  if (!tabGrupoMaster->Active() || tabGrupoMaster->IsEmpty()) return;
  const QString grupo = TextoCampo(*tabGrupoMaster, "GRUPO");
  // A company's entries offer the group: it stays while a company names it.
  if (!ConfereExclusao(UsosGrupoLancPadrao(grupo))) return;
  if (MessageDlg(QStringLiteral("Este procedimento irá excluir o grupo e todos os seus "
                                "lançamentos.\rDeseja mesmo assim continuar operação?"),
                 QStringLiteral("Atenção!"), mtConfirmation, mbYesNo) != mrYes)
    return;
  try {
    ExcluiGrupoLancPadrao(grupo);
  } catch (const std::exception& e) {
    MessageDlg(QStringLiteral("O grupo não foi excluído; nenhum de seus lançamentos foi "
                              "apagado.\r") + MensagemDoErro(e),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
  }
  tabGrupoMaster->Refresh();
  tab->Refresh();
  PreencheGruposRel();
}
