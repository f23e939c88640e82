#include "registers/pessoas.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <memory>

#include "core/campos.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "platform/report/ritems.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "registers/cidades.h"
#include "registers/editsaida.h"
#include "registers/empresas.h"
#include "registers/emuso.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

template <class TEdit = TDBEdit>
TEdit* Edit(QWidget* pai, const char* nome, const QString& campo, int largura,
            TEditCharCase caixa = ecNormal) {
  auto* e = new TEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetDataField(campo);
  e->SetMaxLength(largura);
  e->CharCase = caixa;
  return e;
}

void PessoasLinha(QGridLayout* g, int linha, int coluna, const QString& rotulo, QWidget* campo,
           int colunas = 1) {
  auto* l = new QLabel(rotulo, campo->parentWidget());
  l->setBuddy(campo);
  g->addWidget(l, linha, coluna);
  g->addWidget(campo, linha, coluna + 1, 1, colunas);
}

const QString kPessoasMascaraCNPJ = QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_");
const QString kPessoasMascaraCPF = QStringLiteral("999\\.999\\.999\\-99;0;_");

// The edit shows its field again under the mask the field now has.
void MostraComMascara(TKitDBComboEdit* e, const QString& mascara) {
  e->SetEditMask(mascara);
  if (TField* f = e->GetField()) e->SetText(f->Text().trimmed());
  e->setModified(false);
}

}  // namespace

QString VerificaPessoa(TDataSet& gesr, QString* campo) {
  auto falha = [campo](const char* c, const char* m) {
    if (campo) *campo = QString::fromLatin1(c);
    return QString::fromUtf8(m);
  };
  if (TextoCampo(gesr, "NOME").isEmpty()) return falha("NOME", "Campo Nome não foi preenchido.");
  const QString tipo = TextoCampo(gesr, "TIPO_DOC");
  if (tipo != QLatin1String("0") && tipo != QLatin1String("1"))
    return falha("TIPO_DOC", "Campo Tipo de documento não foi preenchido.");
  if (TiraMascara(TextoCampo(gesr, "NUM_DOC")).isEmpty())
    return falha("NUM_DOC", "Campo Número do documento não foi preenchido.");
  // A number of the other kind's length is no document of this kind, whatever its check
  // digits say (a CPF saved as a CNPJ).
  const qsizetype digitos = SoDigitos(TextoCampo(gesr, "NUM_DOC")).size();
  if (tipo == QLatin1String("0") && digitos != 14)
    return falha("NUM_DOC", "Número do documento inválido: um C.N.P.J. tem 14 dígitos.");
  if (tipo == QLatin1String("1") && digitos != 11)
    return falha("NUM_DOC", "Número do documento inválido: um C.P.F. tem 11 dígitos.");
  return QString();
}

// ---- dialog --------------------------------------------------------------------------------

TfrmSocContRespCad::TfrmSocContRespCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro de Sócios, Contadores e Responsáveis"));
  ConsultaCodigo = {DiretorioDados, QStringLiteral("GESR"), {}, {}, {}, {}, QStringLiteral("9"),
                    QStringLiteral("36"), QStringLiteral("Consulta Sócio/Contador/Responsável")};
  ConsultaGeral = true;
  dbedtCodigo->SetMaxLength(4);
  dbedtNome->SetMaxLength(30);
  tabCidades = new TZrTable(this);
  dsCidades_ = new TDataSource(tabCidades);
  ExecutaProtegido([this] {
    AbreArquivo(*tabCidades, QStringLiteral("GECD"), {}, {}, {}, true, false, true);
  });

  dbedtQualifica = Edit(this, "dbedtQualifica", QStringLiteral("QUALIFICA"), 25, ecUpperCase);
  dbedtNomeComp = Edit(this, "dbedtNomeComp", QStringLiteral("NOMECOMP"), 68);
  AdicionaCampo(QStringLiteral("&Qualificação :"), dbedtQualifica);
  AdicionaCampo(QStringLiteral("Nome comp&leto :"), dbedtNomeComp, 2);
  auto* papeis = new QWidget(this);
  auto* lp = new QHBoxLayout(papeis);
  lp->setContentsMargins(0, 0, 0, 0);
  chkSocio = new QCheckBox(QStringLiteral("&Socio"), papeis);
  chkSocio->setObjectName(QStringLiteral("chkSocio"));
  chkContador = new QCheckBox(QStringLiteral("Conta&dor"), papeis);
  chkContador->setObjectName(QStringLiteral("chkContador"));
  chkResp = new QCheckBox(QStringLiteral("&Responsável"), papeis);
  chkResp->setObjectName(QStringLiteral("chkResp"));
  for (QCheckBox* c : {chkSocio, chkContador, chkResp}) lp->addWidget(c);
  lp->addStretch(1);
  grdCampos->addWidget(papeis, grdCampos->rowCount(), 1, 1, 2);
  grdCampos->addWidget(CriaDocumentos(), grdCampos->rowCount(), 0, 1, 3);
  grdCampos->addWidget(CriaComplementares(), grdCampos->rowCount(), 0, 1, 3);
  connect(chkContador, &QCheckBox::clicked, this, [this] { chkContadorClick(); });
}

TfrmSocContRespCad::~TfrmSocContRespCad() {
  dbedtCodMun->SetDataSource(nullptr);
  delete dsCidades_;
  delete tabCidades;  // a table is no QObject child: its owner is only borrowed
}

QWidget* TfrmSocContRespCad::CriaDocumentos() {
  grpDocumentos = new QGroupBox(QStringLiteral(" Docu&mentos "), this);
  auto* g = new QGridLayout(grpDocumentos);
  dbcboTipoDoc = new TKitDBComboBox(grpDocumentos);
  dbcboTipoDoc->setObjectName(QStringLiteral("dbcboTipoDoc"));
  dbcboTipoDoc->SetDataField(QStringLiteral("TIPO_DOC"));
  dbcboTipoDoc->SetItems({QStringLiteral("C.N.P.J."), QStringLiteral("C.P.F.")});
  dbcboTipoDoc->SetValues({QStringLiteral("0"), QStringLiteral("1")});
  dbcboTipoDoc->SetEnableValues(true);
  auto* numDoc = Edit<TDBEditSaida>(grpDocumentos, "dbedtNumDoc", QStringLiteral("NUM_DOC"), 14);
  numDoc->Saida = [this] { return dbedtNumDocExit(dbedtNumDoc); };
  dbedtNumDoc = numDoc;
  lblNumDoc = new QLabel(QStringLiteral("C.N.P.J."), grpDocumentos);
  dbedtRG = Edit(grpDocumentos, "dbedtRG", QStringLiteral("RG"), 18);
  dbcboRGEstEmis = new TKitDBComboBox(grpDocumentos);
  dbcboRGEstEmis->setObjectName(QStringLiteral("dbcboRGEstEmis"));
  dbcboRGEstEmis->SetDataField(QStringLiteral("RG_ESTEMIS"));
  dbcboRGEstEmis->SetItems(ListaUF());
  dbedtCRC = Edit(grpDocumentos, "dbedtCRC", QStringLiteral("CRC"), 20);
  PessoasLinha(g, 0, 0, QStringLiteral("&Tipo :"), dbcboTipoDoc);
  g->addWidget(lblNumDoc, 0, 2);
  g->addWidget(dbedtNumDoc, 0, 3);
  PessoasLinha(g, 1, 0, QStringLiteral("R&G :"), dbedtRG);
  PessoasLinha(g, 1, 2, QStringLiteral("Órgão em&issor :"), dbcboRGEstEmis);
  PessoasLinha(g, 2, 0, QStringLiteral("CRC :"), dbedtCRC);
  // A kind picked in the opened list moves on to the number; one changed with the arrows
  // stays here, where the typist's Enter moves on (the number typed at once was lost).
  dbcboTipoDoc->installEventFilter(this);
  connect(dbcboTipoDoc, &QComboBox::activated, this, [this] {
    dbcboTipoDocChange();
    if (!tipoPorTecla_) dbedtNumDoc->setFocus(Qt::OtherFocusReason);
  });
  return grpDocumentos;
}

QWidget* TfrmSocContRespCad::CriaComplementares() {
  grpComplementares = new QGroupBox(QStringLiteral(" D&ados complementares "), this);
  QWidget* p = grpComplementares;
  auto* g = new QGridLayout(p);
  dbedtEndereco = Edit(p, "dbedtEndereco", QStringLiteral("ENDERECO"), 34);
  dbedtNumero = Edit(p, "dbedtNumero", QStringLiteral("NUMERO"), 5);
  dbedtComplemento = Edit(p, "dbedtComplemento", QStringLiteral("COMPLEMENT"), 20);
  dbedtBairro = Edit(p, "dbedtBairro", QStringLiteral("BAIRRO"), 19);
  dbedtCEP = Edit(p, "dbedtCEP", QStringLiteral("CEP"), 8);
  auto* codMun = new TKitDBComboEditSaida(p);
  codMun->Saida = [this] { return dbedtCodMunExit(); };
  dbedtCodMun = codMun;
  dbedtCodMun->setObjectName(QStringLiteral("dbedtCodMun"));
  dbedtCodMun->SetDataField(QStringLiteral("COD_MUN"));
  dbedtCodMun->SetMaxLength(7);
  dbedtCodMun->ClickKey = VK_F2;
  dbedtCodMun->SetButtonHint(QStringLiteral("<F2>-Consulta|Consulta as cidades cadastradas."));
  lblCidade = new QLabel(p);
  lblCidade->setObjectName(QStringLiteral("lblCidade"));
  dbedtDDD = Edit(p, "dbedtDDD", QStringLiteral("DDD"), 4);
  dbedtTelefone = Edit(p, "dbedtTelefone", QStringLiteral("TELEFONE"), 8);
  dbedtRamal = Edit(p, "dbedtRamal", QStringLiteral("RAMAL"), 5);
  dbedtFax = Edit(p, "dbedtFax", QStringLiteral("FAX"), 8);
  auto* email = Edit<TDBEditSaida>(p, "dbedtEmail", QStringLiteral("E_MAIL"), 50, ecLowerCase);
  email->Saida = [this] { return dbedtEmailExit(); };
  dbedtEmail = email;
  dbedtContato = Edit(p, "dbedtContato", QStringLiteral("CONTATO"), 20);
  auto* cpfContato = Edit<TDBEditSaida>(p, "dbedtCPFContato", QStringLiteral("CPF_CONTAT"), 11);
  cpfContato->Saida = [this] { return dbedtNumDocExit(dbedtCPFContato); };
  dbedtCPFContato = cpfContato;
  PessoasLinha(g, 0, 0, QStringLiteral("&Endereço :"), dbedtEndereco, 3);
  PessoasLinha(g, 1, 0, QStringLiteral("Número :"), dbedtNumero);
  PessoasLinha(g, 1, 2, QStringLiteral("Com&plemento :"), dbedtComplemento);
  PessoasLinha(g, 2, 0, QStringLiteral("&Bairro :"), dbedtBairro);
  PessoasLinha(g, 2, 2, QStringLiteral("CEP :"), dbedtCEP);
  PessoasLinha(g, 3, 0, QStringLiteral("Cidade :"), dbedtCodMun);
  g->addWidget(lblCidade, 3, 2, 1, 2);
  PessoasLinha(g, 4, 0, QStringLiteral("DDD :"), dbedtDDD);
  PessoasLinha(g, 4, 2, QStringLiteral("Tele&fone :"), dbedtTelefone);
  PessoasLinha(g, 5, 0, QStringLiteral("Ramal :"), dbedtRamal);
  PessoasLinha(g, 5, 2, QStringLiteral("Fa&x :"), dbedtFax);
  PessoasLinha(g, 6, 0, QStringLiteral("E-mail :"), dbedtEmail, 3);
  PessoasLinha(g, 7, 0, QStringLiteral("Contato :"), dbedtContato);
  PessoasLinha(g, 7, 2, QStringLiteral("CPF do contato :"), dbedtCPFContato);
  dbedtCodMun->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaCidades({dbedtCodMun}, {QStringLiteral("CODIGO")}, false);
      MostraCidade();
    });
  };
  connect(dbedtNumero, &QLineEdit::editingFinished, this, [this] { dbedtNumeroExit(); });
  return grpComplementares;
}

void TfrmSocContRespCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  ExecutaProtegido([this] {
    LigaEdits(this, DataSourceAtual);
    PreparaRegistro();
  });
}

void TfrmSocContRespCad::NovoRegistro() {
  // The field OK was pressed from (Alt+O) is left for the new person's code: its exit rule
  // belongs to the person just stored, whom OK has checked, not to the new empty record
  // ("Número do documento inválido!" out of nowhere).
  if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) {
    const QSignalBlocker calado(foco);
    novoRegistro_ = true;
    dbedtCodigo->setFocus(Qt::OtherFocusReason);
    novoRegistro_ = false;
  }
  // The next person of a series starts as the first did, with empty boxes and no city.
  for (QCheckBox* c : {chkSocio, chkContador, chkResp}) c->setChecked(false);
  PreparaRegistro();
}

void TfrmSocContRespCad::PreparaRegistro() {
  numerosMantidos_.clear();
  const bool inserindo = DataSourceAtual && DataSourceAtual->DataSet() &&
                         DataSourceAtual->DataSet()->State() == dsInsert;
  if (inserindo && dbcboTipoDoc->GetField() &&
      dbcboTipoDoc->GetField()->AsString().trimmed().isEmpty())
    dbcboTipoDoc->GetField()->SetAsString(QStringLiteral("0"));
  // A new person starts as a firm; an existing one keeps its number unmasked until the kind
  // is changed.
  if (inserindo) {
    dbcboTipoDocChange();
  } else {
    DefineMascaraDocumento(QString());
    lblNumDoc->setText(dbcboTipoDoc->currentIndex() == 1 ? QStringLiteral("C.P.F.")
                                                          : QStringLiteral("C.N.P.J."));
  }
  AplicaMascaras();
  CarregaPapeis();
  MostraCidade();
}

void TfrmSocContRespCad::AplicaMascaras() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!d || !d->Active()) return;
  // The edits take their masks from the fields; none keeps literals, so the digits are stored.
  const struct {
    const char *campo, *mascara;
    TKitDBComboEdit* edit;
  } mascaras[] = {{"CPF_CONTAT", "999\\.999\\.999\\-99;0;_", dbedtCPFContato},
                  {"NUMERO", "99999;0; ", dbedtNumero},
                  {"CEP", "99\\.999\\-999;0;_", dbedtCEP},
                  {"COD_MUN", "99\\-99999;0;_", dbedtCodMun},
                  {"DDD", "999;0; ", dbedtDDD},
                  {"TELEFONE", "99999999;0; ", dbedtTelefone},
                  {"FAX", "99999999;0; ", dbedtFax}};
  for (const auto& m : mascaras) {
    if (TField* f = d->FindField(QString::fromLatin1(m.campo)))
      f->SetEditMask(QString::fromLatin1(m.mascara));
    MostraComMascara(m.edit, QString::fromLatin1(m.mascara));
  }
}

void TfrmSocContRespCad::DefineMascaraDocumento(const QString& mascara) {
  if (TField* f = dbedtNumDoc->GetField()) f->SetEditMask(mascara);
  MostraComMascara(dbedtNumDoc, mascara);
}

void TfrmSocContRespCad::CarregaPapeis() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!d || !d->Active()) return;
  chkSocio->setChecked(TextoCampo(*d, "SOCIO") == QLatin1String("1"));
  chkContador->setChecked(TextoCampo(*d, "CONTADOR") == QLatin1String("1"));
  chkResp->setChecked(TextoCampo(*d, "RESP") == QLatin1String("1"));
  // The role a calling dialog asked for cannot be removed from there.
  chkContador->setEnabled(Papel != papelContador);
  chkSocio->setEnabled(Papel != papelSocio);
  dbedtCRC->setEnabled(chkContador->isChecked());
}

void TfrmSocContRespCad::chkContadorClick() {
  dbedtCRC->setEnabled(chkContador->isChecked());
  if (!chkContador->isChecked() && dbedtCRC->GetField()) {
    dbedtCRC->GetField()->SetAsString(QString());
  }
}

bool TfrmSocContRespCad::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbcboTipoDoc && event->type() == QEvent::KeyPress) {
    // Marks the change the key makes (the combo's own handling follows this filter).
    tipoPorTecla_ = true;
    QTimer::singleShot(0, this, [this] { tipoPorTecla_ = false; });
  }
  return TfrmPadraoCad::eventFilter(watched, event);
}

void TfrmSocContRespCad::dbcboTipoDocChange() {
  const bool cpf = dbcboTipoDoc->currentIndex() == 1;
  lblNumDoc->setText(cpf ? QStringLiteral("C.P.F.") : QStringLiteral("C.N.P.J."));
  DefineMascaraDocumento(cpf ? kPessoasMascaraCPF : kPessoasMascaraCNPJ);
}

bool TfrmSocContRespCad::dbedtNumDocExit(TDBEdit* edit) {
  if (novoRegistro_ || QApplication::focusWidget() == bbtnCancela) return true;
  // Once left, the edit shows the field's display form: the stored digits are what count.
  const QString numero = edit->GetField() ? edit->GetField()->AsString() : edit->Text();
  // An empty number is named by OK's own checks, after the name: only leaving it asks.
  const bool saindo = QApplication::focusWidget() == TCustomComboEdit::Target();
  if ((edit == dbedtCPFContato || !saindo) && numero.trimmed().isEmpty()) return true;
  // The contact's number is a CPF; the person's is of the kind chosen.
  const qsizetype digitos =
      edit == dbedtCPFContato || dbcboTipoDoc->currentIndex() == 1 ? 11 : 14;
  if (ValidaCNPJCPF(numero) && SoDigitos(numero).size() == digitos) return true;
  // A number kept on purpose is not asked for again when OK checks the fields.
  if (numerosMantidos_.contains(edit) && numerosMantidos_.value(edit) == numero) return true;
  if (MessageDlg(QStringLiteral("Número do documento inválido!\rDeseja corrigir?"),
                 QStringLiteral("Atenção !"), mtWarning, mbYesNo, mbNo) == mrYes)
    return false;
  numerosMantidos_.insert(edit, numero);
  return true;
}

void TfrmSocContRespCad::dbedtNumeroExit() {
  TField* f = dbedtNumero->GetField();
  if (!f || !f->DataSet() || f->DataSet()->State() == dsBrowse) return;
  const QString preenchido = ZerosEsquerda(dbedtNumero->Text(), 5);
  f->SetAsString(preenchido.isEmpty() ? QStringLiteral("00000") : preenchido);
}

bool TfrmSocContRespCad::dbedtEmailExit() {
  if (novoRegistro_ || QApplication::focusWidget() == bbtnCancela) return true;
  if (EmailEmpresaValido(dbedtEmail->Text())) return true;
  MessageDlg(QStringLiteral(
                 "O e-mail informado não é um e-mail válido. Favor proceder a correção !"),
             QStringLiteral("Atenção !"), mtWarning, mbOK);
  return false;
}

bool TfrmSocContRespCad::dbedtCodMunExit() {
  TField* f = dbedtCodMun->GetField();
  if (novoRegistro_ || !f || !f->DataSet() || f->DataSet()->State() == dsBrowse) return true;
  const QString codigo = ZerosEsquerda(dbedtCodMun->Text(), 7);
  if (codigo != f->AsString().trimmed()) f->SetAsString(codigo);
  QWidget* foco = QApplication::focusWidget();
  if (!codigo.isEmpty() && foco != bbtnOk && foco != bbtnCancela && tabCidades->Active() &&
      !tabCidades->LocalizaChave({codigo})) {
    tabCidades->Insert();
    tabCidades->FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
    {
      TCadastroDeOutroForm escopo(dsCidades_);
      TfrmCidadesCad cidade(this);
      PreparaTabelaCidades(*tabCidades);
      ExecDialog(cidade);
    }
    if (tabCidades->State() != dsBrowse) tabCidades->Cancel();
    // The user looks at the city registered (or not) before going on.
    MostraCidade();
    return false;
  }
  MostraCidade();
  return true;
}

void TfrmSocContRespCad::MostraCidade() {
  const QString codigo = dbedtCodMun->GetField() ? dbedtCodMun->GetField()->AsString().trimmed()
                                                 : dbedtCodMun->Text().trimmed();
  if (!codigo.isEmpty() && tabCidades->Active() && tabCidades->LocalizaChave({codigo}))
    lblCidade->setText(tabCidades->FieldByName(QStringLiteral("NOME"))->AsString().trimmed() +
                       QStringLiteral(" - ") +
                       tabCidades->FieldByName(QStringLiteral("UF"))->AsString());
  else
    lblCidade->clear();
}

bool TfrmSocContRespCad::VerificaRegistro() {
  TDataSet* d = DataSourceAtual->DataSet();
  CompletaCodigo(*d, 4);
  QString campo;
  const QString erro = VerificaPessoa(*d, &campo);
  if (!erro.isEmpty()) {
    MessageDlg(erro, QStringLiteral("Atenção!"), mtInformation, mbOK);
    QWidget* alvo = campo == QLatin1String("NOME")       ? static_cast<QWidget*>(dbedtNome)
                    : campo == QLatin1String("TIPO_DOC") ? static_cast<QWidget*>(dbcboTipoDoc)
                                                         : dbedtNumDoc;
    alvo->setFocus(Qt::OtherFocusReason);
    return false;
  }
  auto flag = [](QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
  d->FieldByName(QStringLiteral("SOCIO"))->SetAsString(flag(chkSocio));
  d->FieldByName(QStringLiteral("CONTADOR"))->SetAsString(flag(chkContador));
  d->FieldByName(QStringLiteral("RESP"))->SetAsString(flag(chkResp));
  // Only an accountant keeps a CRC.
  if (!chkContador->isChecked()) d->FieldByName(QStringLiteral("CRC"))->SetAsString(QString());
  if (TextoCampo(*d, "NUMERO").isEmpty())
    d->FieldByName(QStringLiteral("NUMERO"))->SetAsString("00000");
  return true;
}

// ---- browse --------------------------------------------------------------------------------

TfrmSocContRespCon::TfrmSocContRespCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(QStringLiteral("Sócios, Contadores e Responsáveis"));
  if (!AbreTabela(QStringLiteral("GESR"), {}, {}, {}, true)) return;
  for (const char* f : {"SOCIO", "CONTADOR", "RESP"})
    MostraSimNao(*tab->FieldByName(QString::fromLatin1(f)));
  tab->FieldByName(QStringLiteral("TIPO_DOC"))->OnGetText = [](TField& f, QString& t, bool exibe) {
    const QString v = f.AsString().trimmed();
    t = !ExibeFormatado(f, exibe) ? f.AsString()
        : v == QLatin1String("0") ? QStringLiteral("C.N.P.J.")
        : v == QLatin1String("1") ? QStringLiteral("C.P.F.")
                                  : QString();
  };
  // The grid and the listing show the number formatted; while the record is edited its edit
  // shows the digits, so that the formatted text is never taken for a typed one.
  tab->FieldByName(QStringLiteral("NUM_DOC"))->OnGetText = [](TField& f, QString& t, bool exibe) {
    const bool formata = ExibeFormatado(f, exibe) && !f.AsString().trimmed().isEmpty();
    t = formata ? FormataDocumento(f.AsString(), false) : f.AsString();
  };
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 50);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome"), 220);
  AdicionaColuna(QStringLiteral("SOCIO"), QStringLiteral("Sócio"), 45);
  AdicionaColuna(QStringLiteral("CONTADOR"), QStringLiteral("Contador"), 60);
  AdicionaColuna(QStringLiteral("RESP"), QStringLiteral("Resp."), 45);
  AdicionaColuna(QStringLiteral("TIPO_DOC"), QStringLiteral("Tipo"), 60);
  AdicionaColuna(QStringLiteral("NUM_DOC"), QStringLiteral("Documento"), 130);
  AdicionaColuna(QStringLiteral("CRC"), QStringLiteral("CRC"), 100);
  resize(760, 420);
}

bool TfrmSocContRespCon::PodeExcluir() {
  return ConfereExclusao(UsosPessoa(tab->FieldByName(QStringLiteral("CODIGO"))->AsString()));
}

namespace {

// One labelled field of a person's block in the listing.
struct TItemBloco {
  const char* rotulo;
  const char* campo;
  int largura;  // characters of the value
};

QString TextoCEP(QString cep) {
  cep = cep.trimmed();
  return cep.size() == 8 ? cep.left(2) + QLatin1Char('.') + cep.mid(2, 3) + QLatin1Char('-') +
                               cep.mid(5)
                         : cep;
}

}  // namespace

QString RotuloDocumento(const QString& tipo) {
  const QString t = tipo.trimmed();
  return t == QLatin1String("0")   ? QStringLiteral("CNPJ:")
         : t == QLatin1String("1") ? QStringLiteral("CPF:")
                                   : QStringLiteral("DOC:");
}

std::unique_ptr<TReport> TfrmSocContRespCon::CriaRelatorio(const TIntervaloRelatorio&) {
  constexpr int kCaractere = 21;  // 0.1 mm per character of the listing's font
  constexpr int kLinha = 45;
  ImprimeCondensado = true;
  std::unique_ptr<TReport> r =
      RelatorioListagem(QStringLiteral("CADASTRO DE SOCIOS, CONTADORES E RESPONSAVEIS"), {});
  // The city's name comes from GECD; the table lives as long as the report.
  auto cidades = std::make_shared<TZrTable>();
  ExecutaProtegido([&] {
    AbreArquivo(*cidades, QStringLiteral("GECD"), {}, {}, {}, true, false, true);
  });
  // One block per person: six lines and a blank one between people.
  static const std::vector<std::vector<TItemBloco>> kLinhas = {
      {{"CODIGO:", "CODIGO", 4}, {"NOME:", "NOME", 30}, {"QUALIFICACAO:", "QUALIFICA", 25}},
      {{"", "NUM_DOC", 18}, {"CRC:", "CRC", 20}, {"RG:", "RG", 18}, {"EMISSOR:", "RG_ESTEMIS", 2}},
      {{"ENDERECO:", "ENDERECO", 34}, {"NUMERO:", "NUMERO", 5}, {"COMPLEMENTO:", "COMPLEMENT", 20}},
      {{"CEP:", "CEP", 10}, {"CIDADE:", "", 25}},
      {{"DDD:", "DDD", 4}, {"TELEFONE:", "TELEFONE", 8}, {"RAMAL:", "RAMAL", 5}, {"FAX:", "FAX", 8}},
      {{"CONTATO:", "CONTATO", 20}, {"E-MAIL:", "E_MAIL", 40}, {"BAIRRO:", "BAIRRO", 19}}};
  TRBand* detalhe = r->FindBand(QStringLiteral("bndDetalhe"));
  detalhe->Height = kLinha * int(kLinhas.size() + 1);
  TZrTable* dados = tab;
  int n = 0;
  for (size_t l = 0; l < kLinhas.size(); ++l) {
    int x = 0;
    for (const TItemBloco& item : kLinhas[l]) {
      const QString campo = QString::fromLatin1(item.campo);
      QString rotulo = QString::fromUtf8(item.rotulo);
      auto* lbl = detalhe->Add<TRLabel>(QStringLiteral("lblBloco%1").arg(n));
      if (campo == QLatin1String("NUM_DOC")) {
        rotulo = QStringLiteral("CNPJ:");  // the widest of the document's labels
        lbl->OnPrint = [dados](TRTextItem&, QString& t) {
          t = RotuloDocumento(dados->FieldByName(QStringLiteral("TIPO_DOC"))->AsString());
        };
      }
      lbl->Caption = rotulo;
      lbl->Left = x;
      lbl->Top = int(l) * kLinha;
      lbl->Width = (rotulo.size() + 1) * kCaractere;
      lbl->Height = kLinha;
      x += lbl->Width;
      TRTextItem* valor;
      if (campo.isEmpty()) {
        auto* cidade = detalhe->Add<TRLabel>(QStringLiteral("lblCidade"));
        cidade->OnPrint = [dados, cidades](TRTextItem&, QString& t) {
          const QString codigo = dados->FieldByName(QStringLiteral("COD_MUN"))->AsString().trimmed();
          t.clear();
          if (!codigo.isEmpty() && cidades->Active() && cidades->LocalizaChave({codigo}))
            t = cidades->FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
        };
        valor = cidade;
      } else {
        auto* texto = detalhe->Add<TRDBText>(QStringLiteral("dbtBloco%1").arg(n));
        texto->DataSet = tab;
        texto->DataField = campo;
        if (campo == QLatin1String("CEP"))
          texto->OnPrint = [](TRTextItem&, QString& t) { t = TextoCEP(t); };
        valor = texto;
      }
      valor->Left = x;
      valor->Top = int(l) * kLinha;
      valor->Width = item.largura * kCaractere;
      valor->Height = kLinha;
      x += valor->Width + 2 * kCaractere;
      ++n;
    }
  }
  return r;
}
