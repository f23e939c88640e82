#include "govfiles/importa_lancamentos_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "journal/documentos.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "journal/integracaolog.h"
#include "core/layoutini.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "govfiles/importa_dia.h"
#include "govfiles/importa_lancamentos.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "uikit/fileutil.h"

namespace {

void AvisoImportacao(const QString& texto, unsigned icone = platform::ui::MB_ICONWARNING) {
  platform::ui::MessageBox(texto, QStringLiteral("Atenção !"), platform::ui::MB_OK | icone);
}

QString TextoIncompatibilidade() {
  return QStringLiteral(
      "Houve incompatibilidade entre o arquivo de integração selecionado e o Layout de "
      "importação configurado no sistema. Revise as informações do Layout selecionado ou crie um "
      "novo Layout com as configurações adequadas a este arquivo.");
}

// The companies of GECE as the main window lists them (code order).
QStringList EmpresasImportacao() {
  QStringList itens;
  TZrTable gece;
  if (!AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return itens;
  for (gece.First(); !gece.Eof(); gece.Next())
    itens << TextoItemEmpresa(gece.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed(),
                              gece.FieldByName(QStringLiteral("NOME"))->AsString().trimmed(),
                              gece.FieldByName(QStringLiteral("CODCENTRAL"))->AsString().trimmed());
  return itens;
}

}  // namespace

TfrmIntegracaoCon::TfrmIntegracaoCon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmIntegracaoCon"));
  setWindowTitle(QStringLiteral("Integração"));
  lblDescricao = new QLabel(QStringLiteral("Selecione as opções da importação."), this);
  lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
  pgcInc = new QStackedWidget(this);
  pgcInc->addWidget(MontaPaginaEscolhas());
  pgcInc->addWidget(MontaPaginaProgresso());
  pgcInc->addWidget(MontaPaginaConclusao());
  pgcInc->addWidget(new QWidget(this));  // tbsCancela: empty while a document is worked on
  bbtnOK = new QPushButton(QStringLiteral("&Gerar"), this);
  bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
  bbtnCancela = new QPushButton(QStringLiteral("&Cancelar"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnOK);
  botoes->addWidget(bbtnCancela);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblDescricao);
  l->addWidget(pgcInc, 1);
  l->addLayout(botoes);
  resize(460, 330);

  connect(bbtnOK, &QPushButton::clicked, this, &TfrmIntegracaoCon::bbtnOKClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &TfrmIntegracaoCon::bbtnCancelaClick);

  // FormCreate: the company list without "<NENHUMA EMPRESA>", the layouts
  const QStringList empresas = EmpresasImportacao();
  cmbEmp->addItems(empresas);
  cmbConf->addItems(NomesLayouts());
  int atual = -1;
  for (int i = 0; i < empresas.size(); ++i)
    if (!EmpresaAtual.isEmpty() && empresas[i].startsWith(EmpresaAtual)) atual = i;
  if (atual < 0) {
    rdbEmpAti->setEnabled(false);
    rdbSelectEmp->setChecked(true);
    cmbEmp->setEnabled(true);
    cmbEmp->setCurrentIndex(-1);
  } else {
    rdbEmpAti->setChecked(true);
    cmbEmp->setCurrentIndex(atual);
  }
  cmbEmpChange();
  connect(cmbEmp, &QComboBox::currentIndexChanged, this, &TfrmIntegracaoCon::cmbEmpChange);
}

QWidget* TfrmIntegracaoCon::MontaPaginaEscolhas() {
  auto* p = new QWidget(this);
  rdbEmpAti = new QRadioButton(QStringLiteral("&Empresa ativa"), p);
  rdbEmpAti->setObjectName(QStringLiteral("rdbEmpAti"));
  rdbSelectEmp = new QRadioButton(QStringLiteral("&Selecionar empresa"), p);
  rdbSelectEmp->setObjectName(QStringLiteral("rdbSelectEmp"));
  cmbEmp = new QComboBox(p);
  cmbEmp->setObjectName(QStringLiteral("cmbEmp"));
  cmbEmp->setEnabled(false);
  cbxAno = new QComboBox(p);
  cbxAno->setObjectName(QStringLiteral("cbxAno"));
  cbxMes = new QComboBox(p);
  cbxMes->setObjectName(QStringLiteral("cbxMes"));
  for (int m = 1; m <= 12; ++m)
    cbxMes->addItem(PreencheZeros(int64_t(m), 2, true) + QStringLiteral(" - ") + NomeMes(m));
  cbxMes->setCurrentIndex(-1);
  cmbConf = new QComboBox(p);
  cmbConf->setObjectName(QStringLiteral("cmbConf"));
  cmbArq = new QLineEdit(p);
  cmbArq->setObjectName(QStringLiteral("cmbArq"));
  btnArq = new QToolButton(p);
  btnArq->setText(QStringLiteral("..."));
  medtLanc = new QLineEdit(p);
  medtLanc->setObjectName(QStringLiteral("medtLanc"));
  medtLanc->setInputMask(QStringLiteral("99999"));
  medtLanc->setMaximumWidth(80);

  auto* empresas = new QHBoxLayout;
  empresas->addWidget(rdbEmpAti);
  empresas->addWidget(rdbSelectEmp);
  auto* arquivo = new QHBoxLayout;
  arquivo->addWidget(cmbArq, 1);
  arquivo->addWidget(btnArq);
  auto* f = new QFormLayout;
  f->addRow(cmbEmp);
  f->addRow(QStringLiteral("&Ano"), cbxAno);
  f->addRow(QStringLiteral("&Mês"), cbxMes);
  f->addRow(QStringLiteral("&Tipo de configuração"), cmbConf);
  // A row over a layout leaves its label without buddy, showing the "&" itself: the file's
  // name is the buddy (set after the row, which clears it).
  auto* lblArq = new QLabel(QStringLiteral("Arqui&vo de integração"), p);
  f->addRow(lblArq, arquivo);
  lblArq->setBuddy(cmbArq);
  f->addRow(QStringLiteral("Lanc. Inicial"), medtLanc);
  auto* l = new QVBoxLayout(p);
  l->addLayout(empresas);
  l->addLayout(f);
  l->addStretch();

  connect(rdbEmpAti, &QRadioButton::clicked, this, &TfrmIntegracaoCon::rdbEmpAtiClick);
  connect(rdbSelectEmp, &QRadioButton::clicked, this, [this] { cmbEmp->setEnabled(true); });
  connect(cbxAno, &QComboBox::currentIndexChanged, this, &TfrmIntegracaoCon::cbxAnoChange);
  connect(cbxMes, &QComboBox::currentIndexChanged, this, &TfrmIntegracaoCon::cbxAnoChange);
  connect(btnArq, &QToolButton::clicked, this, &TfrmIntegracaoCon::cmbArqButtonClick);
  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), cmbArq, nullptr, nullptr,
                           Qt::WidgetShortcut);
  connect(f2, &QShortcut::activated, this, &TfrmIntegracaoCon::cmbArqButtonClick);
  connect(medtLanc, &QLineEdit::editingFinished, this, &TfrmIntegracaoCon::medtLancExit);
  return p;
}

QWidget* TfrmIntegracaoCon::MontaPaginaProgresso() {
  auto* p = new QWidget(this);
  auto* titulo = new QLabel(QStringLiteral("Aguarde a geração dos lançamentos..."), p);
  lblProgresso = new QLabel(p);
  pgbEnc = new QProgressBar(p);
  pgbEnc->setObjectName(QStringLiteral("pgbEnc"));
  auto* l = new QVBoxLayout(p);
  l->addWidget(titulo);
  l->addWidget(lblProgresso);
  l->addWidget(pgbEnc);
  l->addStretch();
  return p;
}

QWidget* TfrmIntegracaoCon::MontaPaginaConclusao() {
  auto* p = new QWidget(this);
  lblTer = new QLabel(QStringLiteral("Importação de lançamentos concluída."), p);
  lblTer->setObjectName(QStringLiteral("lblTer"));
  QFont negrito = lblTer->font();
  negrito.setBold(true);
  lblTer->setFont(negrito);
  lblDescErro = new QLabel(p);
  lblDescErro->setObjectName(QStringLiteral("lblDescErro"));
  lblDescErro->setWordWrap(true);
  lblDescSucesso = new QLabel(p);
  lblDescSucesso->setObjectName(QStringLiteral("lblDescSucesso"));
  lblDescSucesso->setWordWrap(true);
  lblDescSucesso->hide();
  auto* l = new QVBoxLayout(p);
  l->addWidget(lblTer);
  l->addWidget(lblDescErro);
  l->addWidget(lblDescSucesso);
  l->addStretch();
  return p;
}

QString TfrmIntegracaoCon::Empresa() const {
  return cmbEmp->currentIndex() < 0 ? QString() : cmbEmp->currentText().left(4);
}

int TfrmIntegracaoCon::Mes() const {
  return cbxMes->currentIndex() < 0 ? 0 : cbxMes->currentIndex() + 1;
}

void TfrmIntegracaoCon::rdbEmpAtiClick() {
  for (int i = 0; i < cmbEmp->count(); ++i)
    if (cmbEmp->itemText(i).startsWith(EmpresaAtual)) cmbEmp->setCurrentIndex(i);
  cmbEmp->setEnabled(false);
  cmbEmpChange();
}

void TfrmIntegracaoCon::cmbEmpChange() {
  const QString empresa = Empresa();
  cbxAno->clear();
  cbxMes->setCurrentIndex(-1);
  cmbArq->clear();
  for (QWidget* w : {static_cast<QWidget*>(cbxAno), static_cast<QWidget*>(cbxMes),
                     static_cast<QWidget*>(cmbConf), static_cast<QWidget*>(cmbArq),
                     static_cast<QWidget*>(btnArq)})
    w->setEnabled(!empresa.isEmpty());
  if (empresa.isEmpty()) {
    cbxAno->setEnabled(false);
    medtLanc->setEnabled(false);
    return;
  }
  QStringList anos = ListaPastas(DiretorioDados + empresa, true)
                         .split(QLatin1Char(','), Qt::SkipEmptyParts);
  anos.sort();
  cbxAno->addItems(anos);
  const int i = cbxAno->findText(empresa == EmpresaAtual ? AnoAtual : QString());
  cbxAno->setCurrentIndex(i >= 0 ? i : int(anos.size()) - 1);
  setWindowTitle(QStringLiteral("Integração: ") + cmbEmp->currentText());
  cbxAnoChange();
}

void TfrmIntegracaoCon::cbxAnoChange() {
  const bool pronto = !Empresa().isEmpty() && cbxAno->currentIndex() >= 0 && Mes() > 0;
  medtLanc->setEnabled(pronto);
  if (!pronto) return;
  try {
    lancMinimo_ = PrimeiroLancamentoProposto(Empresa(), cbxAno->currentText(), Mes());
  } catch (const std::exception&) {
    lancMinimo_ = QStringLiteral("00001");
  }
  medtLanc->setText(lancMinimo_);
}

void TfrmIntegracaoCon::cmbArqButtonClick() {
  QString inicio = QDir(DiretorioGeral).filePath(QStringLiteral("pelmaro/integra"));
  if (!IsExistingDirectory(inicio)) inicio.clear();
  const QString arquivo = QFileDialog::getOpenFileName(
      this, QStringLiteral("Selecione o arquivo para a Integração"), inicio,
      QStringLiteral("Todos os arquivos (*.*)"));
  if (!arquivo.isEmpty()) cmbArq->setText(arquivo);
}

void TfrmIntegracaoCon::medtLancExit() {
  const QString t = medtLanc->text().trimmed();
  if (!t.isEmpty()) medtLanc->setText(PreencheZeros(t, 5, true));
}

bool TfrmIntegracaoCon::ConfereEscolhas() {
  auto falha = [](QWidget* w, const char* texto) {
    AvisoImportacao(QString::fromUtf8(texto));
    w->setFocus();
    return false;
  };
  if (cbxAno->currentIndex() < 0)
    return falha(cbxAno, "Não existe movimentação anual para esta empresa.");
  if (Mes() == 0) return falha(cbxMes, "O mês da importação ainda não foi selecionado.");
  if (cmbConf->currentIndex() < 0)
    return falha(cmbConf, "O Tipo de Configuração ainda não foi selecionado.");
  if (cmbArq->text().trimmed().isEmpty())
    return falha(cmbArq, "Digite ou tecle <F2> para escolher o arquivo de integração.");
  if (!platform::os::ExistsInTree(cmbArq->text().trimmed()))
    return falha(cmbArq, "Arquivo informado não existe, selecione outro ou tente novamente.");
  medtLancExit();
  if (medtLanc->text().trimmed().toInt() < lancMinimo_.toInt()) {
    AvisoImportacao(
        QStringLiteral("Número do lançamento não pode ser menor que o número do último "
                       "lançamento realizado neste mês, pois os mesmos seriam sobrepostos.\r\r"
                       "Informe um número superior aos lançamentos existentes ou continue na "
                       "sequência aceitando o número sugerido pelo sistema."),
        platform::ui::MB_ICONINFORMATION);
    medtLanc->setText(lancMinimo_);
    medtLanc->setFocus();
    return false;
  }
  return true;
}

void TfrmIntegracaoCon::bbtnOKClick() {
  if (pgcInc->currentIndex() == 2) {
    accept();
    return;
  }
  if (!ConfereEscolhas()) return;
  bbtnOK->setEnabled(false);
  Executa();
}

void TfrmIntegracaoCon::bbtnCancelaClick() {
  cancelado_ = true;
  reject();
}

void TfrmIntegracaoCon::MostraLog(const TLeituraImportacao& leitura) {
  if (frmLog) frmLog->deleteLater();
  frmLog = new TfrmIntegracaoLog(this);
  frmLog->SetTag(0);
  for (const QString& linha : ListagemImportacao(leitura)) frmLog->AdicionaLinha(linha);
  frmLog->SetTagMemo(1);
  frmLog->show();
}

void TfrmIntegracaoCon::MostraConclusao(bool sucesso, const QString& texto) {
  lblTer->setText(sucesso ? QStringLiteral("Importação de lançamentos concluída.")
                          : QStringLiteral("Atualização não pôde ser concluída."));
  lblDescErro->setVisible(!sucesso);
  lblDescSucesso->setVisible(sucesso);
  (sucesso ? lblDescSucesso : lblDescErro)->setText(texto);
  lblDescricao->setText(sucesso ? QStringLiteral("Os Lançamentos foram importados com sucesso !!!")
                                : QStringLiteral("Atualização não pôde ser concluída."));
  pgcInc->setCurrentIndex(2);
  bbtnOK->setText(QStringLiteral("&OK"));
  bbtnOK->setEnabled(true);
  bbtnCancela->hide();
  // Disabled while it ran, OK had lost the focus with nothing to take it: Enter answered nothing.
  bbtnOK->setDefault(true);
  bbtnOK->setFocus(Qt::OtherFocusReason);
}

void TfrmIntegracaoCon::Executa() {
  TParametrosImportacao p;
  p.empresa = Empresa();
  p.ano = cbxAno->currentText();
  p.mes = Mes();
  p.arquivo = cmbArq->text().trimmed();
  p.lancInicial = medtLanc->text().trimmed();
  p.atualiza = LeConfigLayout().AtualizaNaHora();
  if (!LeLayoutPorNome(cmbConf->currentText(), p.layout)) {
    AvisoImportacao(QStringLiteral("O Tipo de Configuração ainda não foi selecionado."));
    bbtnOK->setEnabled(true);
    return;
  }
  // A closed month refuses before the file is read or any question is asked.
  if (const QString recusa = RecusaPostagemMesEncerrado(p.empresa, p.ano, p.mes);
      !recusa.isEmpty()) {
    AvisoImportacao(recusa);
    MostraConclusao(false, QStringLiteral("Nenhum lançamento foi gravado: ") + recusa);
    return;
  }
  lblDescricao->setText(QStringLiteral("O sistema está conferindo o arquivo de integração..."));
  pgcInc->setCurrentIndex(1);
  QApplication::processEvents();
  TLeituraImportacao leitura;
  bool incompativel = false;
  try {
    const QString doc = p.layout.NUMDOC;
    auto painel = [this, &doc](const TPainelImportacao& v) {
      lblProgresso->setText(
          QStringLiteral("Documento: ") + doc + QStringLiteral("\nLançamentos: ") +
          QString::number(v.linha) + QStringLiteral("\nData: ") + v.data +
          QStringLiteral("\nDébito: ") + v.debito + QStringLiteral("\nCrédito: ") + v.credito +
          QStringLiteral("\nHistórico: ") + v.historico + QStringLiteral("\nValor: ") + v.valor);
      if (v.linha % 64 == 1) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    leitura = LeArquivoImportacao(
        p, [&] { return PerguntaDiaImportacao(p.mes, p.ano.toInt(), this); }, painel);
  } catch (const std::exception& e) {
    leitura.Erro(QString::fromUtf8(e.what()));
    incompativel = true;
  }
  if (leitura.cancelada) {  // the day question was given up: back to the choices
    pgcInc->setCurrentIndex(0);
    bbtnOK->setEnabled(true);
    return;
  }
  if (!leitura.Valida()) {
    if (leitura.linhaDataInvalida > 0)
      platform::ui::MessageBox(
          QStringLiteral("Existem lançamentos sem o campo DATA ou com DATA inválida !\r\r"
                         "Arquivo: %1     Linha: %2\r\rVerifique e proceda a correção antes de "
                         "efetuar a INTEGRAÇÃO com a CONTABILIDADE.")
              .arg(p.arquivo)
              .arg(leitura.linhaDataInvalida),
          QStringLiteral("ATENÇÃO !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    if (leitura.layoutIncompativel)
      AvisoImportacao(
          QStringLiteral("O arquivo \"%1\", está incompatível com as configurações do LAYOUT "
                         "\"%2\" cadastrado no sistema. Altere o tipo de configuração, crie uma "
                         "configuração nova para este arquivo ou envie-nos o arquivo e o LAYOUT "
                         "do sistema de origem para podermos criar um LAYOUT compatível.")
              .arg(QFileInfo(p.arquivo).fileName(), p.layout.NOME));
    if (leitura.layoutIncompativel || incompativel) AvisoImportacao(TextoIncompatibilidade());
    MostraLog(leitura);
    MostraConclusao(
        false,
        QStringLiteral("Devido a alguns erros encontrados no arquivo de importação, tais como "
                       "contas e históricos não existentes no \"Plano de Contas\" e \"Cadastro "
                       "de Histórico Padrão\" respectivamente, estes documentos não foram "
                       "atualizados. Corrija os erros indicados no relatório gerado no fim da "
                       "integração e tente novamente."));
    return;
  }
  const QString doc = p.layout.NUMDOC;
  TDocumentoExistente existente = TDocumentoExistente::Mantem;
  if (DocumentoNoMes(p.empresa, p.ano, p.mes, doc)) {
    lblDescricao->setText(QStringLiteral(
        "O sistema está cancelando possíveis movimentos do documento a ser gerado..."));
    pgcInc->setCurrentIndex(3);
    const int r = platform::ui::MessageBox(
        QStringLiteral("Já existem lançamentos cadastrados com o número de documento \"%1\". \r"
                       "Deseja excluir todos os lançamentos deste documento ?")
            .arg(doc),
        QStringLiteral("Atenção !"), platform::ui::MB_YESNOCANCEL | platform::ui::MB_ICONQUESTION);
    if (r != platform::ui::IDYES && r != platform::ui::IDNO) {
      pgcInc->setCurrentIndex(0);
      bbtnOK->setEnabled(true);
      return;
    }
    existente = r == platform::ui::IDYES ? TDocumentoExistente::Substitui : TDocumentoExistente::Mantem;
  }
  lblDescricao->setText(QStringLiteral("O sistema está importando os lançamentos, aguarde..."));
  pgcInc->setCurrentIndex(1);
  pgbEnc->setMaximum(int(leitura.entradas.size()));
  lblProgresso->setText(QStringLiteral("Documento: ") + doc);
  try {
    GravaImportacao(p, leitura, existente, [this, &p](int feitos, int total) {
      pgbEnc->setValue(feitos);
      // the last entry is in: what follows is the posting, when the layout.ini asks for it
      if (feitos == total)
        lblDescricao->setText(
            p.atualiza ? QStringLiteral("Geração de lançamentos concluída. Aguarde atualização...")
                       : QStringLiteral("Geração de lançamentos concluída."));
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  } catch (const std::exception& e) {
    // the cause first: a write refused is not the file's or the layout's fault
    const QString causa = MensagemParaUsuario(e);
    AvisoImportacao(causa +
                    QStringLiteral("\r\rA importação não foi gravada; o mês ficou como estava."));
    MostraConclusao(false, QStringLiteral("Nenhum lançamento foi gravado: ") + causa);
    return;
  }
  MostraConclusao(
      true,
      QStringLiteral("Os lançamentos do arquivo de integração foram importados com sucesso.\n\n") +
          (p.atualiza ? QStringLiteral("Como nenhum erro foi encontrado, os lançamentos já foram "
                                       "automaticamente atualizados.")
                      : QStringLiteral("O sistema está configurado para 'Atualização Manual' e "
                                       "terá seus lançamentos atualizados somente após a execução "
                                       "de um processamento.")));
}

TfrmIntegracaoCon::~TfrmIntegracaoCon() {
  // A field losing focus while the window goes would call a handler of a half-destroyed window.
  for (QObject* filho : findChildren<QObject*>()) filho->disconnect(this);
}
