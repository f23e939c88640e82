#include "livros/termos_pagina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "core/desfazer.h"
#include "core/dmmain.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/message_service.h"
#include "livros/campos_interno.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

struct TLivroInfo {
  const char* item;
  const char* campoNumero;
  const char* campoPagina;
  const char* rotulo;
  const char* titulo;
};

const TLivroInfo kLivros[] = {
    {"1 - Livro diário", "DIARIO_LVR", "DIARIO_PAG", "Ult. pág. liv&ro diário:", "DIARIO GERAL"},
    {"2 - Livro Razão", "RAZAO_LVR", "RAZAO_PAG", "Ult. pág. liv&ro razão:", "RAZAO ANALITICO"},
    {"3 - Livro Caixa", "CG_CX_LVR", "CG_CX_PAG", "Ult. pág. liv&ro caixa:", "LIVRO CAIXA"},
    {"4 - L.A.L.U.R.", "LALUR_LVR", "LALUR_PAG", "Ult. pág. L.A.L.U.R.:",
     "LIVRO DE APURAÇÃO DO LUCRO REAL"},
};

const TLivroInfo* Livro(int livro) {
  return livro >= 0 && livro < 4 ? &kLivros[livro] : nullptr;
}

QString TextoData(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void AvisoTermos(const QString& texto) {
  ui::MessageBox(texto, QStringLiteral("Atenção!"), ui::MB_OK | ui::MB_ICONWARNING);
}

bool AbreEmpresas(TZrTable& gece) {
  return AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true);
}

bool AbreTermos(TZrTable& cgtm) {
  return AbreArquivo(cgtm, QStringLiteral("CGTM"), {}, {}, {}, false, false, true);
}

}  // namespace

QString ItemLivroTermo(int livro) {
  const TLivroInfo* l = Livro(livro);
  return l ? QString::fromUtf8(l->item) : QString();
}

QString RotuloUltimaPaginaLivro(int livro) {
  const TLivroInfo* l = Livro(livro);
  return QString::fromUtf8(l ? l->rotulo : kLivros[0].rotulo);
}

QString TituloLivroTermo(int livro) {
  const TLivroInfo* l = Livro(livro);
  return l ? QString::fromUtf8(l->titulo) : QString();
}

TContadoresLivro ContadoresLivroTermo(const QString& empresa, int livro) {
  TContadoresLivro c;
  const TLivroInfo* l = Livro(livro);
  TZrTable gece;
  if (!l || !AbreEmpresas(gece) || !gece.LocalizaChave({empresa})) return c;
  const QString numero = Campo(gece, l->campoNumero), pagina = Campo(gece, l->campoPagina);
  if (!numero.isEmpty()) c.numero = numero;
  if (!pagina.isEmpty()) c.ultimaPagina = pagina;
  return c;
}

QString LocalEDataTermo(const QString& cidade, const QDate& data) {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const QString texto = cidade.trimmed() + QStringLiteral(", ") + QString::number(data.day()) +
                        QStringLiteral(" de ") + br.monthName(data.month(), QLocale::LongFormat) +
                        QStringLiteral(" de ") + QString::number(data.year());
  // Whole upper case: "MARÇO", not a half-capitalised month.
  return texto.toUpper();
}

TDadosTermos PreparaTermos(const TOpcoesTermos& o) {
  TDadosTermos d;
  d.EmpresaTermo = o.empresa;
  d.ImprimeSociosTermo = o.socios;
  d.ImprimeContadorTermo = o.contador;
  d.DataIniTermo = TextoData(o.dataIni);
  d.DataFimTermo = TextoData(o.dataFim);
  d.FolhaIniTermo = Inteiro(o.folhaTermo, 1);
  d.FolhaFimTermo = Inteiro(o.paginaLivro, 2);
  d.LivroNumTermo = o.numeroLivro;
  d.LivroTitTermo = TituloLivroTermo(o.livro);

  TZrTable gece, gecd, cgtm;
  if (!AbreEmpresas(gece)) throw std::runtime_error("GECE");
  if (gece.LocalizaChave({o.empresa})) {
    d.NomeEmpresaTermo = Campo(gece, "NOME");
    d.EnderecoTermo = Campo(gece, "ENDERECO") + QStringLiteral(", ") + Campo(gece, "NUMERO") +
                      QStringLiteral(", ") + Campo(gece, "BAIRRO");
    if (!Campo(gece, "COMPLEM").isEmpty())
      d.EnderecoTermo += QStringLiteral(", ") + Campo(gece, "COMPLEM");
    d.InscEstTermo = Campo(gece, "INSC_EST");
    d.OrgaoTermo = Campo(gece, "ORGAO");
    d.NumRegTermo = Campo(gece, "NUMREGORG");
    const TField* reg = gece.FieldByName(QStringLiteral("DATAREGORG"));
    d.DataRegTermo = reg->IsNull() ? QString() : TextoData(reg->AsDate());
    QString uf;
    if (AbreArquivo(gecd, QStringLiteral("GECD"), {}, {}, {}, true, false, true) &&
        !Campo(gece, "COD_MUN").isEmpty() && gecd.LocalizaChave({Campo(gece, "COD_MUN")})) {
      d.CidadeTermo = Campo(gecd, "NOME");
      uf = Campo(gecd, "UF");
    }
    const QString cep = Campo(gece, "CEP");
    d.UfCepTermo = uf;
    if (!cep.isEmpty())
      d.UfCepTermo += QStringLiteral(", CEP:") + cep.left(5) + QStringLiteral("-") + cep.mid(5, 3);
    d.CnpjTermo = TZrEmpresa().LinhaDocumentos(o.empresa, true, false, true);
  }

  // The place and date belong to this issue only: they go with the data, CGTM stays as it is.
  if (!AbreTermos(cgtm)) throw std::runtime_error("CGTM");
  const QString abertura = LocalEDataTermo(d.CidadeTermo, o.abertura);
  const QString encerramento = LocalEDataTermo(d.CidadeTermo, o.encerramento);
  for (cgtm.First(); !cgtm.Eof(); cgtm.Next()) {
    TTermoLinha t;
    t.CODIGO = Campo(cgtm, "CODIGO");
    t.TITULO = Campo(cgtm, "TITULO");
    t.TEXTO_END = Campo(cgtm, "TEXTO_END");
    t.TEXTO_DOC = Campo(cgtm, "TEXTO_DOC");
    t.OBSTERMOS = Campo(cgtm, "OBSTERMOS");
    t.LOCAL = t.Abertura() ? abertura : encerramento;
    d.Termos.push_back(t);
  }
  return d;
}

QString LeObservacaoTermos() {
  TZrTable cgtm;
  if (!AbreTermos(cgtm)) return QString();
  cgtm.First();
  return cgtm.Eof() ? QString() : Campo(cgtm, "OBSTERMOS");
}

void GravaObservacaoTermos(const QString& observacao) {
  TZrTable cgtm;
  if (!AbreTermos(cgtm)) throw std::runtime_error("CGTM");
  dbe::TSyncScope escopo;
  TDesfazer desfazer;
  const QString campo = QStringLiteral("OBSTERMOS");
  for (cgtm.First(); !cgtm.Eof(); cgtm.Next()) {
    const QString anterior = cgtm.FieldByName(campo)->AsString();
    if (anterior.trimmed() == observacao.trimmed()) continue;
    const TBookmark marca = cgtm.GetBookmark();
    cgtm.Edit();
    cgtm.FieldByName(campo)->SetAsString(observacao);
    cgtm.Post();
    desfazer.Registra([&cgtm, marca, anterior, campo] {
      cgtm.GotoBookmark(marca);
      cgtm.Edit();
      cgtm.FieldByName(campo)->SetAsString(anterior);
      cgtm.Post();
    });
  }
  desfazer.Confirma();
}

// ---- the page ----

TPaginaTermos::TPaginaTermos(TfrmCustPrevConfig& dialogo)
    : TPaginaRelatorio(dialogo, QStringLiteral("TR")), opcoes_(new QWidget(this)) {
  setObjectName(QStringLiteral("tbsTermos"));
  auto* v = new QVBoxLayout(opcoes_);
  v->setContentsMargins(0, 0, 0, 0);

  auto data = [this](const char* nome, QWidget* pai) {
    auto* d = new TDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->DefaultToday = true;
    d->SetYearDigits(dyFour);
    d->setFixedWidth(110);
    return d;
  };
  auto par = [](QGroupBox* g, const QString& r1, QWidget* c1, const QString& r2, QWidget* c2) {
    auto* l = new QGridLayout(g);
    auto* a = new QLabel(r1, g);
    a->setBuddy(c1);
    auto* b = new QLabel(r2, g);
    b->setBuddy(c2);
    l->addWidget(a, 0, 0);
    l->addWidget(b, 0, 1);
    l->addWidget(c1, 1, 0);
    l->addWidget(c2, 1, 1);
  };
  auto* linhaDatas = new QHBoxLayout;
  auto* gpbPeriodo = new QGroupBox(QStringLiteral(" Período "), opcoes_);
  TRDataIni = data("TRDataIni", gpbPeriodo);
  TRDataFim = data("TRDataFim", gpbPeriodo);
  par(gpbPeriodo, QStringLiteral("&Início"), TRDataIni, QStringLiteral("&Término"), TRDataFim);
  auto* gpbTermo = new QGroupBox(QStringLiteral(" Termo "), opcoes_);
  TRdateAbert = data("TRdateAbert", gpbTermo);
  TRdateEncerr = data("TRdateEncerr", gpbTermo);
  par(gpbTermo, QStringLiteral("&Abertura"), TRdateAbert, QStringLiteral("Encerrame&nto"),
      TRdateEncerr);
  linhaDatas->addWidget(gpbPeriodo);
  linhaDatas->addWidget(gpbTermo);
  v->addLayout(linhaDatas);

  auto* gpbImprimir = new QGroupBox(QStringLiteral("Imprimir "), opcoes_);
  auto* hi = new QHBoxLayout(gpbImprimir);
  TRckbContabilistas = new QCheckBox(QStringLiteral("Conta&bilista"), gpbImprimir);
  TRckbContabilistas->setObjectName(QStringLiteral("TRckbContabilistas"));
  TRckbSocios = new QCheckBox(QStringLiteral("Sócios"), gpbImprimir);
  TRckbSocios->setObjectName(QStringLiteral("TRckbSocios"));
  TRckbContabilistas->setChecked(true);
  TRckbSocios->setChecked(true);
  hi->addWidget(TRckbContabilistas);
  hi->addWidget(TRckbSocios);
  hi->addStretch();
  v->addWidget(gpbImprimir);

  auto* g = new QGridLayout;
  TRcmbTipoLivro = new QComboBox(opcoes_);
  TRcmbTipoLivro->setObjectName(QStringLiteral("TRcmbTipoLivro"));
  for (int i = 0; i < 4; ++i) TRcmbTipoLivro->addItem(ItemLivroTermo(i));
  TRcmbTipoLivro->setCurrentIndex(-1);
  auto* lblLivro = new QLabel(QStringLiteral("Tipo de li&vro"), opcoes_);
  lblLivro->setBuddy(TRcmbTipoLivro);
  g->addWidget(lblLivro, 0, 0);
  g->addWidget(TRcmbTipoLivro, 0, 1);
  auto pagina = [this](const char* nome) {
    auto* e = new TMaskEdit(opcoes_);
    e->setObjectName(QLatin1String(nome));
    e->SetMaxLength(4);
    e->setFixedWidth(60);
    TfrmCustPrevConfig::InstalaZeros(e, 4);
    return e;
  };
  TRedtNumTerm = pagina("TRedtNumTerm");
  auto* lblNumTerm = new QLabel(QStringLiteral("Pág. termo abert&ura:"), opcoes_);
  lblNumTerm->setBuddy(TRedtNumTerm);
  g->addWidget(lblNumTerm, 1, 0);
  g->addWidget(TRedtNumTerm, 1, 1, Qt::AlignLeft);
  TRedtPagLivro = pagina("TRedtPagLivro");
  TRlblPagLivro = new QLabel(RotuloUltimaPaginaLivro(ltDiario), opcoes_);
  TRlblPagLivro->setObjectName(QStringLiteral("TRlblPagLivro"));
  TRlblPagLivro->setBuddy(TRedtPagLivro);
  g->addWidget(TRlblPagLivro, 2, 0);
  g->addWidget(TRedtPagLivro, 2, 1, Qt::AlignLeft);
  g->setColumnStretch(2, 1);  // fields stay beside their labels
  v->addLayout(g);

  auto* gpbObs = new QGroupBox(QStringLiteral("Observação"), opcoes_);
  auto* ho = new QHBoxLayout(gpbObs);
  DBEditOBS = new QLineEdit(gpbObs);
  DBEditOBS->setObjectName(QStringLiteral("DBEditOBS"));
  DBEditOBS->setMaxLength(100);
  ho->addWidget(DBEditOBS);
  v->addWidget(gpbObs);

  QObject::connect(TRcmbTipoLivro, &QComboBox::activated, this,
                   [this](int) { TRcmbTipoLivroChange(); });
  QObject::connect(DBEditOBS, &QLineEdit::editingFinished, this, [this] { DBEditOBSExit(); });
  Coloca();
}

TPaginaTermos::~TPaginaTermos() = default;

// The fields go into the option area the frame laid out between the company box and the
// buttons.
void TPaginaTermos::Coloca() {
  if (colocado_ || !areaOpcoes) return;
  QLayout* l = areaOpcoes->layout();
  if (!l) l = new QVBoxLayout(areaOpcoes);
  opcoes_->setParent(areaOpcoes);
  l->addWidget(opcoes_);
  opcoes_->show();
  colocado_ = true;
}

void TPaginaTermos::AoMostrar() {
  DBEditOBS->setText(LeObservacaoTermos());
  DBEditOBS->setModified(false);
  TRcmbTipoLivroChange();
  if (TRDataIni->isEnabled()) TRDataIni->setFocus();
}

void TPaginaTermos::Reinicia() {
  for (TDateEdit* d : {TRDataIni, TRDataFim, TRdateAbert, TRdateEncerr}) {
    d->SetDate(QDate::currentDate());
    d->setEnabled(true);
  }
  DBEditOBS->setEnabled(true);
  // No book until the user picks one: the OK refuses to guess it.
  TRcmbTipoLivro->setCurrentIndex(-1);
  TRcmbTipoLivro->setEnabled(true);
  for (TMaskEdit* e : {TRedtNumTerm, TRedtPagLivro}) {
    e->SetText(QString());
    e->setEnabled(true);
  }
  TRckbContabilistas->setEnabled(true);
  TRckbSocios->setEnabled(true);
}

void TPaginaTermos::Desabilita() {
  for (TDateEdit* d : {TRDataIni, TRDataFim, TRdateAbert, TRdateEncerr}) {
    d->SetDate(QDate());
    d->setEnabled(false);
  }
  DBEditOBS->setEnabled(false);
  TRcmbTipoLivro->setCurrentIndex(-1);
  TRcmbTipoLivro->setEnabled(false);
  for (TMaskEdit* e : {TRedtNumTerm, TRedtPagLivro}) {
    e->SetText(QString());
    e->setEnabled(false);
  }
  for (QCheckBox* c : {TRckbContabilistas, TRckbSocios}) {
    c->setChecked(true);
    c->setEnabled(false);
  }
}

void TPaginaTermos::EmpresaEscolhida() {
  TZrTable gece;
  QString livro;
  if (AbreEmpresas(gece) && gece.LocalizaChave({EmpresaRel})) livro = Campo(gece, "DIARIO_LVR");
  NumeroLivroDiario = livro.isEmpty() ? QStringLiteral("1") : QString::number(livro.toInt());
  TRcmbTipoLivroChange();
}

void TPaginaTermos::TRcmbTipoLivroChange() {
  NumeroLivroTermo = QStringLiteral("0001");
  const int livro = TRcmbTipoLivro->currentIndex();
  TRlblPagLivro->setText(RotuloUltimaPaginaLivro(livro < 0 ? ltDiario : livro));
  if (livro < 0 || EmpresaRel.isEmpty()) return;
  const TContadoresLivro c = ContadoresLivroTermo(EmpresaRel, livro);
  TRedtNumTerm->SetText(QStringLiteral("0001"));
  NumeroLivroTermo = c.numero;
  TRedtPagLivro->SetText(c.ultimaPagina);
  if (TRedtNumTerm->isEnabled() && rdgEmpAti && rdgEmpAti->isChecked()) TRedtNumTerm->setFocus();
}

void TPaginaTermos::DBEditOBSExit() {
  if (!DBEditOBS->isModified()) return;
  try {
    GravaObservacaoTermos(DBEditOBS->text());
    DBEditOBS->setModified(false);
  } catch (const std::exception&) {
    AvisoTermos(QStringLiteral("A observação não pôde ser gravada nos termos. Tente novamente."));
    DBEditOBS->setText(LeObservacaoTermos());
  }
}

bool TPaginaTermos::Recusa() {
  if (Dialogo().ValidaEmpresa(*this)) return true;
  for (TDateEdit* d : {TRDataIni, TRDataFim, TRdateAbert, TRdateEncerr})
    if (!ValidaDataEdit(d, true)) return true;
  if (TRDataFim->GetDate() < TRDataIni->GetDate()) {
    AvisoTermos(QStringLiteral("Data de inicio esta maior que data do termino."));
    TRDataIni->setFocus();
    return true;
  }
  if (TRdateEncerr->GetDate() < TRdateAbert->GetDate()) {
    AvisoTermos(QStringLiteral("Data de abertura esta maior que a data de escerramento."));
    TRdateEncerr->setFocus();
    return true;
  }
  if (TRcmbTipoLivro->currentIndex() < 0) {
    AvisoTermos(QStringLiteral("Selecione o tipo de livro antes de emitir os termos."));
    TRcmbTipoLivro->setFocus();
    return true;
  }
  return false;
}

std::unique_ptr<TLayoutRelatorio> TPaginaTermos::MontaTermos() {
  try {
    TOpcoesTermos o;
    o.empresa = EmpresaRel;
    o.dataIni = TRDataIni->GetDate();
    o.dataFim = TRDataFim->GetDate();
    o.abertura = TRdateAbert->GetDate();
    o.encerramento = TRdateEncerr->GetDate();
    o.livro = TRcmbTipoLivro->currentIndex();
    o.numeroLivro = NumeroLivroTermo;
    o.folhaTermo = TRedtNumTerm->Text();
    o.paginaLivro = TRedtPagLivro->Text();
    o.socios = TRckbSocios->isChecked();
    o.contador = TRckbContabilistas->isChecked();
    TDadosTermos dados = PreparaTermos(o);
    if (dados.Termos.empty()) {
      AvisoTermos(QStringLiteral(
          "Não existem termos de abertura e encerramento cadastrados. Cadastre-os antes de "
          "emitir os termos."));
      return nullptr;
    }
    TMaskEdit* folha = TRedtNumTerm;
    return CriaLayoutTermos(std::move(dados), [folha] { return folha->Text(); });
  } catch (const std::exception&) {
    AvisoTermos(QStringLiteral("Problemas ao criar relatório. Tente novamente.\rSe o problema "
                         "persistir, reinicie o computador."));
    return nullptr;
  }
}

void TPaginaTermos::Ok() {
  if (Recusa()) return;
  Dialogo().ExecutaRelatorio(*this, [this] { return MontaTermos(); }, true, nullptr, QString());
}

TPaginaRelatorio* CriaPaginaTermos(TfrmCustPrevConfig& dialogo) {
  return new TPaginaTermos(dialogo);
}
