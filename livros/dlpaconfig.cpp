#include "livros/dlpaconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/campos.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

void DlpaCfgAbre(TZrTable& t, const QString& arquivo, const QString& empresa = {}) {
  if (!AbreArquivo(t, arquivo, empresa, {}, {}, false, false, true))
    throw std::runtime_error(arquivo.toStdString());
}

// A plain listing: header lines under the title and page number, one line per text.
std::unique_ptr<TReport> ListagemDlpaCfg(const QString& titulo, const QStringList& cabecalho,
                                         QStringList linhas) {
  auto r = std::make_unique<TReport>();
  struct TEstadoDlpaCfg {
    QStringList linhas;
    qsizetype pos = 0;
    bool iniciado = false;
  };
  auto st = std::make_shared<TEstadoDlpaCfg>();
  st->linhas = std::move(linhas);
  r->Title = titulo;
  r->Page.Orientation = TPageOrientation::Portrait;
  r->Font = QFont(QStringLiteral("Courier New"), 8);
  const int lh = r->LineHeight(r->Font);
  const int largura = r->Page.Width() - r->Page.LeftMargin - r->Page.RightMargin;
  auto rot = [lh, largura](TRBand* b, const QString& nome, const QString& texto, int y,
                           TTextAlign al = TTextAlign::Left) {
    return b->AddLabel(nome, texto, 0, y, largura, lh, al);
  };
  TRBand* cab = r->AddBand(TRBandType::PageHeader, QStringLiteral("Cabecalho"));
  cab->Height = int(3 + cabecalho.size()) * lh;
  rot(cab, QStringLiteral("lblSistema"), QStringLiteral("PELMARO SISTEMAS"), 0);
  TRLabel* pag = rot(cab, QStringLiteral("lblPagina"), {}, 0, TTextAlign::Right);
  rot(cab, QStringLiteral("lblTitulo"), titulo, lh);
  for (qsizetype i = 0; i < cabecalho.size(); ++i)
    rot(cab, QStringLiteral("lblCab%1").arg(i), cabecalho[i], int(3 + i) * lh);
  TRBand* det = r->AddBand(TRBandType::Detail, QStringLiteral("Detalhe"));
  det->Height = lh;
  TRLabel* texto = rot(det, QStringLiteral("dbLinha"), {}, 0);
  det->BeforePrint = [st, texto](TRBand&, bool& imprime) {
    imprime = st->pos < st->linhas.size();
    if (imprime) texto->Caption = st->linhas[st->pos];
  };
  r->BeforePrint = [st](TReport&) {
    st->pos = 0;
    st->iniciado = false;
  };
  r->OnStartPage = [pag](TReport& rel) {
    pag->Caption = QStringLiteral("PAGINA: ") + QString::number(rel.PageNumber());
  };
  r->OnNeedData = [st](TReport&, bool& mais) {
    if (st->iniciado) ++st->pos;
    st->iniciado = true;
    mais = st->pos < st->linhas.size();
  };
  return r;
}

QString Coluna(const QString& texto, int largura) {
  return PreencheDireita(texto.left(largura), largura, QLatin1Char(' '));
}

QString TipoComplemento(const QString& tipo) {
  if (tipo == QLatin1String("1")) return QStringLiteral("1 - OBRIGATORIO");
  if (tipo == QLatin1String("2")) return QStringLiteral("2 - OPCIONAL");
  if (tipo == QLatin1String("3")) return QStringLiteral("3 - NAO TEM");
  return tipo;
}

const QString kRegua129 = QString(129, QLatin1Char('-'));

}  // namespace

QStringList HistoricosSemGrupoDLPA() {
  TZrTable cgdl, cghl;
  DlpaCfgAbre(cgdl, QStringLiteral("CGDL"));
  DlpaCfgAbre(cghl, QStringLiteral("CGHL"));
  std::set<QString> grupos;
  for (cgdl.First(); !cgdl.Eof(); cgdl.Next()) grupos.insert(TextoCampo(cgdl, "CODIGO"));
  QStringList orfaos;
  for (cghl.First(); !cghl.Eof(); cghl.Next())
    if (!grupos.count(TextoCampo(cghl, "CODGRUPO")))
      orfaos << TextoCampo(cghl, "CODIGO") + QStringLiteral(" - ") + TextoCampo(cghl, "DESCRICAO") +
                    QStringLiteral(" (GRUPO ") + TextoCampo(cghl, "CODGRUPO") + QStringLiteral(")");
  return orfaos;
}

std::unique_ptr<TReport> CriaListagemGruposDLPA(const QString& inicial, const QString& final,
                                                bool comHistoricos, const QString& empresaHist) {
  TZrTable cgdl, cghl, cghp;
  DlpaCfgAbre(cgdl, QStringLiteral("CGDL"));
  DlpaCfgAbre(cghl, QStringLiteral("CGHL"));
  if (comHistoricos) DlpaCfgAbre(cghp, QStringLiteral("CGHP"), empresaHist);
  std::multimap<QString, std::pair<QString, QString>> historicos;  // group -> (code, desc)
  for (cghl.First(); !cghl.Eof(); cghl.Next())
    historicos.insert({TextoCampo(cghl, "CODGRUPO"),
                       {TextoCampo(cghl, "CODIGO"), TextoCampo(cghl, "DESCRICAO")}});
  std::multimap<QString, QString> padroes;  // DLPA history -> line
  if (comHistoricos)
    for (cghp.First(); !cghp.Eof(); cghp.Next())
      padroes.insert({TextoCampo(cghp, "HISTDLPA"),
                      QStringLiteral("            ") + Coluna(TextoCampo(cghp, "CODIGO"), 7) +
                          Coluna(TextoCampo(cghp, "NOME"), 52) +
                          TipoComplemento(TextoCampo(cghp, "TPCOMPL"))});
  QStringList linhas;
  for (cgdl.First(); !cgdl.Eof(); cgdl.Next()) {
    const QString codigo = TextoCampo(cgdl, "CODIGO");
    if ((!inicial.isEmpty() && codigo < inicial) || (!final.isEmpty() && codigo > final)) continue;
    linhas << Coluna(codigo, 8) + TextoCampo(cgdl, "DESCRICAO");
    if (!comHistoricos) continue;
    std::vector<std::pair<QString, QString>> doGrupo;
    for (auto [i, f] = historicos.equal_range(codigo); i != f; ++i) doGrupo.push_back(i->second);
    std::sort(doGrupo.begin(), doGrupo.end());
    for (const auto& [h, desc] : doGrupo) {
      linhas << QStringLiteral("      ") + Coluna(h, 6) + desc;
      for (auto [i, f] = padroes.equal_range(h); i != f; ++i) linhas << i->second;
    }
  }
  const QStringList orfaos = HistoricosSemGrupoDLPA();
  if (!orfaos.isEmpty()) {
    linhas << QString() << QStringLiteral("HISTORICOS DE GRUPOS NAO CADASTRADOS (NAO SAEM NA D.L.P.A.)");
    for (const QString& o : orfaos) linhas << QStringLiteral("      ") + o;
  }
  QStringList cab{kRegua129, QStringLiteral("CODIGO  DESCRICAO")};
  if (comHistoricos) {
    cab << QStringLiteral("      CODIGO DESCRICAO");
    cab << QStringLiteral("            CODIGO DESCRICAO                                           TIPO DE COMPLEMENTO");
  }
  cab << kRegua129;
  return ListagemDlpaCfg(
      QStringLiteral("CONFIGURACAO DA DEMONSTRACAO DE LUCROS / PREJUIZOS ACUMULADOS"), cab, linhas);
}

// ---- edit dialogs -------------------------------------------------------------------------

namespace {

// The code of 3 digits, its look-up in the table given, and the description of 50
// characters that both DLPA registers ask for.
void PreparaCodigoDescricao(TfrmPadraoCad& f, const QString& tabela) {
  f.ConsultaCodigo = {DiretorioDados,
                      tabela,
                      {},
                      {},
                      {},
                      QStringLiteral("999;0; "),
                      QStringLiteral("3"),
                      QStringLiteral("50"),
                      QStringLiteral("Consulta rápida")};
  f.dbedtCodigo->SetMaxLength(3);
  f.dbedtCodigo->setFixedWidth(60);
  f.PerguntaCodigoExistente = QStringLiteral("Este código já existe. Deseja alterá-lo ?");
  f.lblNome->setText(QStringLiteral("&Descrição :"));
  f.dbedtNome->SetDataField(QStringLiteral("DESCRICAO"));
  f.dbedtNome->SetMaxLength(50);
}

}  // namespace

TfrmDLPAConfigCad::TfrmDLPAConfigCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro: Configuração da DLPA"));
  PreparaCodigoDescricao(*this, QStringLiteral("CGDL"));
  dbedtCodigo->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      if (TField* f = dbedtCodigo->GetField()) PesquisaDLPA({f}, {QStringLiteral("CODIGO")});
    });
  };
}

TfrmDLPAHistCad::TfrmDLPAHistCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro: Histórico da DLPA"));
  PreparaCodigoDescricao(*this, QStringLiteral("CGHL"));
  dbedtGrupo = new TDBEdit(this);
  dbedtGrupo->setObjectName(QStringLiteral("dbedtGrupo"));
  dbedtGrupo->SetDataField(QStringLiteral("CODGRUPO"));
  dbedtGrupo->SetMaxLength(3);
  dbedtGrupo->setFixedWidth(60);
  dbedtGrupo->setToolTip(QStringLiteral("Código de cadastro|Digite o código de cadastro. "));
  AdicionaCampo(QStringLiteral("&Grupo"), dbedtGrupo);
  connect(dbedtGrupo, &QLineEdit::editingFinished, this,
          [this] { ExecutaProtegido([this] { dbedtGrupoExit(); }); });
  dbedtGrupo->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      if (TField* f = dbedtGrupo->GetField()) PesquisaDLPA({f}, {QStringLiteral("CODIGO")});
    });
  };
  dbedtCodigo->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      if (TField* f = dbedtCodigo->GetField())
        PesquisaHistoricosDLPA({f}, {QStringLiteral("CODIGO")});
    });
  };
}

void TfrmDLPAHistCad::dbedtGrupoExit() {
  TField* f = dbedtGrupo->GetField();
  if (!f || dbedtGrupo->Text().trimmed().isEmpty()) return;
  f->SetAsString(ZerosEsquerda(dbedtGrupo->Text(), 3));
}

bool TfrmDLPAHistCad::VerificaRegistro() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!d) return false;
  if (ZerosEsquerda(TextoCampo(*d, "CODIGO"), 3) == QLatin1String("000")) {
    ui::MessageBox(QStringLiteral("Codigo informado inválido !"), QStringLiteral("Atenção !"),
                   ui::MB_OK | ui::MB_ICONWARNING);
    dbedtCodigo->setFocus();
    return false;
  }
  if (TextoCampo(*d, "DESCRICAO").isEmpty()) {
    ui::MessageBox(QStringLiteral("Descrição não foi preenchida !"), QStringLiteral("Atenção !"),
                   ui::MB_OK | ui::MB_ICONWARNING);
    dbedtNome->setFocus();
    return false;
  }
  // A history under a group that does not exist never prints on the DLPA: say so.
  const QString grupo = ZerosEsquerda(TextoCampo(*d, "CODGRUPO"), 3);
  TZrTable cgdl;
  DlpaCfgAbre(cgdl, QStringLiteral("CGDL"));
  if (!cgdl.LocalizaChave({grupo}) &&
      ui::MessageBox(QStringLiteral("O grupo ") + grupo +
                         QStringLiteral(" não está cadastrado. Este histórico não sairá na "
                                        "D.L.P.A. enquanto o grupo não existir. Deseja gravar "
                                        "assim mesmo ?"),
                     QStringLiteral("Atenção !"), ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES) {
    dbedtGrupo->setFocus();
    return false;
  }
  d->FieldByName(QStringLiteral("CODGRUPO"))->SetAsString(grupo);
  return true;
}

// ---- browses ------------------------------------------------------------------------------

TfrmDLPAConfigCon::TfrmDLPAConfigCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(
      QStringLiteral("Configuração da DLPA (Demonstração de lucros / prejuízos acumulados)"));
  if (!AbreTabela(QStringLiteral("CGDL"))) return;
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
  AdicionaColuna(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320);
  rbtnDesc->setVisible(false);
  grpOrdem->setVisible(false);
  lblInicial->setText(QStringLiteral("Intervalo Inicia&l :"));
  lblFinal->setText(QStringLiteral("Intervalo &Final :"));
  auto* caixa = new QGroupBox(shtRelatorio);
  auto* v = new QVBoxLayout(caixa);
  ckbHist = new QCheckBox(QStringLiteral("E&xibir Históricos"), caixa);
  ckbHist->setObjectName(QStringLiteral("ckbHist"));
  rdPad = new QRadioButton(QStringLiteral("Histórico Padrão"), caixa);
  rdPad->setObjectName(QStringLiteral("rdPad"));
  rdEmp = new QRadioButton(QStringLiteral("Histórico da empresa :"), caixa);
  rdEmp->setObjectName(QStringLiteral("rdEmp"));
  cmbEmpresa = new QComboBox(caixa);
  cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
  v->addWidget(ckbHist);
  v->addWidget(rdPad);
  v->addWidget(rdEmp);
  v->addWidget(cmbEmpresa);
  if (auto* l = shtRelatorio->layout()) l->addWidget(caixa);
  rdPad->setChecked(true);
  rdPad->setEnabled(false);
  rdEmp->setEnabled(false);
  cmbEmpresa->setEnabled(false);
  connect(ckbHist, &QCheckBox::clicked, this, [this] { ckbHistClick(); });
  connect(rdPad, &QRadioButton::clicked, this, [this] { rdPadClick(); });
  connect(rdEmp, &QRadioButton::clicked, this, [this] { ExecutaProtegido([this] { rdEmpClick(); }); });
}

void TfrmDLPAConfigCon::ckbHistClick() {
  const bool com = ckbHist->isChecked();
  rdPad->setEnabled(com);
  rdEmp->setEnabled(com);
  if (!com) {
    rdPad->setChecked(true);
    rdPadClick();
  }
}

void TfrmDLPAConfigCon::rdPadClick() {
  cmbEmpresa->clear();
  cmbEmpresa->setEnabled(false);
}

void TfrmDLPAConfigCon::rdEmpClick() {
  cmbEmpresa->clear();
  TZrTable gece;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true))
    for (gece.First(); !gece.Eof(); gece.Next())
      if (TextoCampo(gece, "TIPO_HIST") == QLatin1String("1"))
        cmbEmpresa->addItem(TextoCampo(gece, "CODIGO") + QStringLiteral(" - ") +
                            TextoCampo(gece, "NOME"));
  cmbEmpresa->setCurrentIndex(-1);
  cmbEmpresa->setEnabled(true);
  if (cmbEmpresa->count() == 0)
    ui::MessageBox(QStringLiteral("Não existe no sistema, empresas que utilizem históricos por "
                                  "empresa."),
                   QStringLiteral("Atenção!"), ui::MB_OK | ui::MB_ICONWARNING);
}

// The groups listing says it its own way, once, in place of the base's words.
bool TfrmDLPAConfigCon::VerificaIntervalo() {
  const TIntervaloRelatorio i = Intervalo();
  if (!i.inicial.isEmpty() && !i.final.isEmpty() && i.inicial <= i.final) return true;
  ui::MessageBox(QStringLiteral("Intervalo inválido !"), QStringLiteral("Atenção !"),
                 ui::MB_OK | ui::MB_ICONWARNING);
  return false;
}

std::unique_ptr<TReport> TfrmDLPAConfigCon::CriaRelatorio(const TIntervaloRelatorio& i) {
  QString empresa;
  if (ckbHist->isChecked() && rdEmp->isChecked()) {
    if (cmbEmpresa->currentIndex() < 0) {
      ui::MessageBox(QStringLiteral("Selecione uma empresa antes de emitir o relatório ou "
                                    "escolha Histórico Padrão."),
                     QStringLiteral("Atenção !"), ui::MB_OK | ui::MB_ICONWARNING);
      return nullptr;
    }
    empresa = cmbEmpresa->currentText().left(4);
  }
  return CriaListagemGruposDLPA(TiraMascara(i.inicial), TiraMascara(i.final), ckbHist->isChecked(),
                                empresa);
}

TfrmDLPAHistCon::TfrmDLPAHistCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(
      QStringLiteral("Históricos da DLPA (Demonstração de Lucros / Prejuízos Acumulados)"));
  if (!AbreTabela(QStringLiteral("CGHL"))) return;
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
  AdicionaColuna(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300);
  AdicionaColuna(QStringLiteral("CODGRUPO"), QStringLiteral("Grupo"), 60);
  rbtnDesc->setVisible(false);
  grpOrdem->setVisible(false);
  lblInicial->setText(QStringLiteral("Intervalo Inicia&l :"));
  lblFinal->setText(QStringLiteral("Intervalo &Final :"));
}

std::unique_ptr<TReport> TfrmDLPAHistCon::CriaRelatorio(const TIntervaloRelatorio& i) {
  const QString ini = TiraMascara(i.inicial), fim = TiraMascara(i.final);
  QStringList linhas;
  for (tab->First(); !tab->Eof(); tab->Next()) {
    const QString codigo = TextoCampo(*tab, "CODIGO");
    if ((!ini.isEmpty() && codigo < ini) || (!fim.isEmpty() && codigo > fim)) continue;
    linhas << Coluna(codigo, 8) + Coluna(TextoCampo(*tab, "DESCRICAO"), 52) +
                  TextoCampo(*tab, "CODGRUPO");
  }
  const QStringList orfaos = HistoricosSemGrupoDLPA();
  if (!orfaos.isEmpty()) {
    linhas << QString() << QStringLiteral("HISTORICOS DE GRUPOS NAO CADASTRADOS (NAO SAEM NA D.L.P.A.)");
    for (const QString& o : orfaos) linhas << QStringLiteral("      ") + o;
  }
  return ListagemDlpaCfg(
      QStringLiteral("CADASTRO DE HISTORICOS DA DEMONSTRACAO DE LUCROS / PREJUIZOS ACUMULADOS"),
      {kRegua129, QStringLiteral("CODIGO  DESCRICAO                                           GRUPO"),
       kRegua129},
      linhas);
}
