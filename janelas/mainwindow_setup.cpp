// TfrmTorvik: the steps that finish the start-up (first show, the posted set-up), the
// layout file, closing, and the company list.
#include "janelas/mainwindow.h"

#include "core/atualizaplano.h"
#include "core/criptografia.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/auditoria.h"
#include "janelas/inicio.h"
#include "janelas/login.h"
#include "janelas/menu.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "reporting/previewlogic.h"
#include "reporting/previewprovider.h"
#include "uikit/mdibackdrop.h"
#include "platform/os/treepath.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <stdexcept>

namespace {

const char* const kItensAcesso[] = {"mnuPwsSep",    "mnuPwsGeral",      "mnuPwsUsers",
                                    "mnuPwsPerfil", "mnuPwsPermissoes", "mnuPwsAuditoria"};

}  // namespace

// ---- first show ------------------------------------------------------------------------------

void TfrmTorvik::FormShow() {
  GravaLogInicio(QStringLiteral("frmMain OnShow"));
  QCoreApplication::postEvent(this, new QEvent(kEventoSetup));

  const QString usuario = QStringLiteral("Usuário: ") + LoginDoUsuario(UsuarioAtual);
  stbPainel0->setText(LoginDoUsuario(UsuarioAtual).isEmpty() ? QString() : usuario);

  // The access-control items come up now; the permissions may hide them again.
  for (const char* nome : kItensAcesso) {
    if (QAction* a = ItemMenu(QString::fromLatin1(nome))) {
      a->setVisible(true);
      a->setEnabled(a->isSeparator() || a->menu() || TemComando(a->objectName()));
    }
  }

  LeLayout();
  CarregaFundo();
  if (HorasAvisoAtualizacao > 0) IniciaAvisoAtualizacao(10);
  GravaLogInicio(QStringLiteral("frmMain FormShow OK"));
}

void TfrmTorvik::CarregaFundo() {
  const QDir pasta(PastaLayout());
  bool carregado = false;
  for (const char* nome : {"fundo.jpg", "fundo.bmp"}) {
    const QString arquivo = pasta.filePath(QString::fromLatin1(nome));
    if (!platform::os::ExistsInTree(arquivo)) continue;
    try {
      imgFundo->LoadPictureFromFile(arquivo);
      carregado = true;
    } catch (const EMdiBackdrop&) {
      // A damaged picture leaves the workspace plain; it is no reason to stop the start.
    }
    break;
  }
  if (carregado) ComImagemFundo = true;
  if (ImagemInteira)
    imgFundo->SetMode(wpStretch);
  else if (ImagemCentro)
    imgFundo->SetMode(wpCenter);
  imgFundo->SetEnabled(carregado && ComImagemFundo);
}

void TfrmTorvik::IniciaAvisoAtualizacao(int segundos) {
  if (!tmrAtualizacao_) {
    tmrAtualizacao_ = new QTimer(this);
    tmrAtualizacao_->setObjectName(QStringLiteral("tmrAtualizacao"));
    connect(tmrAtualizacao_, &QTimer::timeout, this, [] {
      if (AoVerificarNovaVersao) ExecutaProtegido(AoVerificarNovaVersao);
    });
  }
  tmrAtualizacao_->start(segundos * 1000);
}

void TfrmTorvik::ParaAvisoAtualizacao() {
  if (tmrAtualizacao_) tmrAtualizacao_->stop();
}

bool TfrmTorvik::AvisoAtualizacaoLigado() const {
  return tmrAtualizacao_ && tmrAtualizacao_->isActive();
}

// ---- layout file -----------------------------------------------------------------------------

void TfrmTorvik::LeLayout() {
  if (!platform::os::ExistsInTree(ArquivoLayoutIni())) {
    TConfigLayout padrao;  // the defaults, the current update interval
    padrao.AgenteNome = AgenteNome;
    padrao.Hora = HorasAvisoAtualizacao;
    GravaLayoutJanelaPrincipal(padrao);
  }
  const TConfigLayout c = LeConfigLayout();
  atalhos->setChecked(c.BarraPadrao);
  empresa->setChecked(c.BarraEmpresa);
  CadEmp->setChecked(c.BarraCadEmp);
  Movimentos->setChecked(c.BarraMovimentos);
  ppmnuRelatorios->setChecked(c.BarraRelatorios);
  ppmnuAjuda->setChecked(c.BarraAjuda);
  ppmnuUtilitarios->setChecked(c.BarraUtilitarios);
  AgenteHabilitado = c.AgenteHabilitado;
  AgenteNome = c.AgenteNome;
  ComImagemFundo = c.ImgFundo;
  ImagemCentro = c.ImgCentro;
  ImagemInteira = c.ImgInteiro;
  if (!c.Dados.isEmpty()) DiretorioDadosIni = c.Dados;
  HorasAvisoAtualizacao = c.Hora;
  MostraBarras();
}

void TfrmTorvik::GravaLayout() {
  TConfigLayout c = LeConfigLayout();
  c.BarraPadrao = atalhos->isChecked();
  c.BarraEmpresa = empresa->isChecked();
  c.BarraCadEmp = CadEmp->isChecked();
  c.BarraRelatorios = ppmnuRelatorios->isChecked();
  c.BarraMovimentos = Movimentos->isChecked();
  c.BarraAjuda = ppmnuAjuda->isChecked();
  c.BarraUtilitarios = ppmnuUtilitarios->isChecked();
  c.AgenteHabilitado = AgenteHabilitado;
  c.AgenteNome = AgenteNome;
  c.ImgFundo = ComImagemFundo;
  c.ImgCentro = imgFundo->Mode() == wpCenter;
  c.ImgInteiro = imgFundo->Mode() == wpStretch;
  c.Hora = HorasAvisoAtualizacao;
  GravaLayoutJanelaPrincipal(c);
}

void TfrmTorvik::closeEvent(QCloseEvent* e) {
  if (!finalizando_) {
    ExecutaProtegido([this] { GravaLayout(); });
    // A record the engine refuses keeps the window open: the typed values are not lost.
    bool postados = false;
    ExecutaProtegido([&] {
      PostaPendentes();
      postados = true;
    });
    if (!postados) {
      e->ignore();
      return;
    }
  }
  mdiArea->closeAllSubWindows();
  e->accept();
}

void TfrmTorvik::PostaPendentes() {
  PostaTabelas(this);
  PostaTabelas(dmMain);
}

// ---- set-up ----------------------------------------------------------------------------------

std::function<void(const char* passo)> TfrmTorvik::AntesDoPasso;

void TfrmTorvik::Passo(const char* nome) {
  if (AntesDoPasso) AntesDoPasso(nome);
}

// The set-up in two halves. Up to the permissions nothing the user may run is reachable
// (ExecutaItemMenu refuses while the access is closed), and a failure there ends the
// program: a user must never be left with every item open. After them a failure is reported
// and the window stays, as restricted as the permissions made it.
void TfrmTorvik::CmFormSetupMain() {
  GravaLogInicio(QStringLiteral("frmMain CmFormSetupMain"));
  repaint();

  GravaLogInicio(QStringLiteral("Leitura arquivo ini"));
  ExecutaProtegido([] {
    DiretorioDadosIni = LeLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Dados"));
  });
  // A station without a configured folder works in the folder the login made current.
  if (DiretorioDadosIni.isEmpty()) DiretorioDadosIni = QDir::currentPath();

  GravaLogInicio(QStringLiteral("Inicialização da tabela de erros"));
  DiretorioWindows = PastaLogErros();
  // Without its error log the program still works; the failure is reported and the set-up
  // goes on, so the catalogue and the company list are not lost with it.
  ExecutaProtegido([this] {
    Passo("logerros");
    if (!CriaLogErros())
      throw std::runtime_error(
          ("Não foi possível criar o arquivo de erros " + ArquivoLogErros()).toStdString());
  });
  ExportFailureLog() = RegistraErroTecnico;
  GravaLogInicio(QStringLiteral("Inicialização da tabela de erros ok"));

  if (!AplicaAcesso()) return;  // the program ends

  const std::pair<const char*, std::function<void()>> passos[] = {
      {"empresas",
       [this] {
         cmbEmpresaDropDown();
         cmbEmpresa->setCurrentIndex(0);
       }},
      {"progresso", [this] { RegistraProgressoMotor(); }},
      {"impressao",
       [] {
         GravaLogInicio(QStringLiteral("Inicialização do sistema de impressão"));
         CarregaFontesImpressoras();
         // Report previews open through the engine's provider as windows of the program.
         RegisterPreviewInterface(std::make_unique<TRptMDIPreviewInterface>());
       }},
  };
  for (const auto& [nome, passo] : passos)
    ExecutaProtegido([this, nome = nome, &passo] {
      Passo(nome);
      passo();
    });
  GravaLogInicio(QStringLiteral("frmMain CmFormSetupMain ok"));
  DiretorioDadosIni = DiretorioUsuarios;

  setupDone_ = true;
  emit SetupTerminado();
}

bool TfrmTorvik::AplicaAcesso() {
  const QString login = LoginDoUsuario(UsuarioAtual);
  if (!UsuarioAtual.isEmpty()) FechaAcesso();
  try {
    // The catalogue comes with the program; a new data tree gets its copies. The migration
    // of the registry users needs it.
    Passo("estruturas");
    InstalaArquivosEstrutura(PastaPrograma(), DiretorioDados.isEmpty() ? QDir::currentPath() : DiretorioDados);
    ArquivoEstruturaGeral = QStringLiteral("GERAL.STR");
    ArquivoEstruturaSistema = QStringLiteral("CONTABIL.STR");
    if (!CarregaEstruturas()) {
      // The user was told which catalogue and why; the program does not run without it.
      EncerraNaPreparacao();
      return false;
    }
    RegistraAtualizacoesPlano();
    InstalaAuditoria();

    Passo("migracao");
    if (UsuarioAtual.endsWith(QLatin1String("000")))
      MigraUsuariosRegistro(LoginDoUsuario(UsuarioAtual), SenhaMigracao);
    SenhaMigracao.clear();

    Passo("permissoes");
    if (!UsuarioAtual.isEmpty() &&
        !ExisteTabela(QDir(DiretorioUsuarios).filePath(QStringLiteral("CTUA.DBF")))) {
      platform::ui::MessageBox(
          QStringLiteral("O arquivo com permissões de usuários foi excluído indevidamente. O "
                         "sistema não poderá ser aberto. Restaure a última CÓPIA DE SEGURANÇA "
                         "(Geral) ou delegue novamente as permissões de acesso aos usuários."),
          QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
      EncerraNaPreparacao();
      return false;
    }
    bool encerra = false;
    AplicaPermissoesMenu(MainMenu, login, DiretorioUsuarios, &encerra);
    if (encerra) {
      EncerraNaPreparacao();
      return false;
    }
    return true;
  } catch (...) {
    const std::exception_ptr erro = std::current_exception();
    // A station without users has nothing to restrict: the failure is only reported.
    if (UsuarioAtual.isEmpty()) {
      TrataExcecao(erro);
      LiberaAcesso();
      return true;
    }
    QString detalhe;
    try {
      std::rethrow_exception(erro);
    } catch (const std::exception& e) {
      detalhe = MensagemDoErro(e);
    } catch (...) {
      detalhe = QStringLiteral("Erro desconhecido");
    }
    TRegistroErro registro;
    registro.Nome = windowTitle().left(45);
    registro.Data = QDate::currentDate();
    registro.Hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    registro.Controle = QStringLiteral("CmFormSetupMain");
    registro.Mensagem = detalhe;
    GravaLogErros(registro);
    platform::ui::MessageBox(
        QStringLiteral("Problemas encontrados nos dados de usuários ao efetuar login no sistema. "
                       "Clique em OK e tente abrir o sistema novamente.") +
            QStringLiteral("\rDescrição: ") + detalhe,
        QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    EncerraNaPreparacao();
    return false;
  }
}

void TfrmTorvik::EncerraNaPreparacao() {
  FechaAcesso();
  GravaLogInicio(QStringLiteral("frmMain CmFormSetupMain encerrado"));
  // Nothing was opened yet, so nothing is pending: the program ends whatever it holds.
  finalizando_ = true;
  QCoreApplication::exit(1);
}

// ---- company list ----------------------------------------------------------------------------

void TfrmTorvik::cmbEmpresaDropDown() {
  const int posicao = cmbEmpresa->currentIndex();
  const QString codigo = posicao > 0 ? cmbEmpresa->currentText().left(4) : QString();
  const QStringList itens = ListaEmpresas();
  // The same company stays selected: a company another station added before it moves it down,
  // and the position alone would then name another one (which a later change would activate).
  int selecionada = qBound(0, posicao, int(itens.size()) - 1);
  for (int i = 1; i < itens.size() && !codigo.isEmpty(); ++i)
    if (itens.at(i).left(4) == codigo) {
      selecionada = i;
      break;
    }
  {
    const QSignalBlocker bloqueio(cmbEmpresa);
    cmbEmpresa->clear();
    cmbEmpresa->addItems(itens);
    cmbEmpresa->setCurrentIndex(selecionada);
  }
  // The dropped-down list is as wide as its widest item.
  const QFontMetrics medida(cmbEmpresa->font());
  int largura = 0;
  for (const QString& item : itens) {
    const int w = medida.horizontalAdvance(item);
    if (w > largura) largura = w + 30;
  }
  cmbEmpresa->view()->setMinimumWidth(largura);
}

void TfrmTorvik::cmbEmpresaChange() {
  setWindowTitle(QString::fromLatin1(kTituloPrincipal));
  if (cmbEmpresa->currentIndex() <= 0) {
    LimpaEmpresaAtiva();
    cmbEmpresa->setFocus();
    return;
  }
  // A company another station removed keeps the previous context (and caption); so does one
  // whose configuration could not be read, its error going on to the handler.
  struct TMostraContexto {
    TfrmTorvik& janela;
    ~TMostraContexto() {
      janela.setWindowTitle(TituloJanelaPrincipal());
      QComboBox& lista = *janela.cmbEmpresa;
      if (lista.currentText().left(4) == EmpresaAtual) return;
      int indice = 0;
      for (int i = 1; i < lista.count() && indice == 0 && !EmpresaAtual.isEmpty(); ++i)
        if (lista.itemText(i).left(4) == EmpresaAtual) indice = i;
      lista.setCurrentIndex(indice);
    }
  } mostra{*this};
  AtivaEmpresa(cmbEmpresa->currentText().left(4));
  tlbEmpresa->setFocus();
}

bool TfrmTorvik::SelecionaEmpresa(const QString& itemOuCodigo) {
  int indice = cmbEmpresa->findText(itemOuCodigo);
  if (indice < 0 && itemOuCodigo.size() <= 4)
    for (int i = 1; i < cmbEmpresa->count() && indice < 0; ++i)
      if (cmbEmpresa->itemText(i).left(4) == itemOuCodigo) indice = i;
  if (indice < 0) return false;
  cmbEmpresa->setCurrentIndex(indice);
  cmbEmpresaChange();
  return true;
}
