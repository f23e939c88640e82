// TfrmConfig: the handlers of the pages Geral, Lançamentos, Encerramento and Estação, and the
// wallpaper, assistant and UFIR routines behind them.
#include "janelas/config.h"

#include "core/funcoes.h"
#include "core/layoutini.h"
#include "core/zrtable.h"
#include "janelas/configestacoes.h"
#include "janelas/consultaf2.h"
#include "janelas/mainwindow.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/fileedit.h"
#include "uikit/fileutil.h"
#include "uikit/mdibackdrop.h"
#include "platform/os/treepath.h"

#include <sys/stat.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace ui = platform::ui;

namespace {

const QString kAtencao = QStringLiteral("Atenção !");

void Aviso(const QString& texto) {
  ui::MessageBox(texto, kAtencao, ui::MB_OK | ui::MB_ICONWARNING);
}

QString ArquivoFundo(const QString& extensao) {
  return QDir(PastaPrograma()).filePath(QStringLiteral("fundo.") + extensao);
}

// "jpg" or "bmp" for a picture the wallpaper takes; empty for any other file.
QString ExtensaoFundo(const QString& imagem) {
  const QString ext = QFileInfo(imagem).suffix().toLower();
  return ext == QLatin1String("jpg") || ext == QLatin1String("bmp") ? ext : QString();
}

// The picture chosen (the user's own, a link of theirs followed) is the installed one itself:
// the installed one is looked at by its own name, a link there being no picture of the folder.
bool MesmoArquivo(const QString& escolhido, const QString& instalado) {
  struct stat a {};
  struct stat b {};
  return ::stat(QFile::encodeName(escolhido).constData(), &a) == 0 &&
         platform::os::StatInTree(instalado, b) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// A picture file: one in the office's tree looked at by its own name, never through a link; the
// user's own elsewhere as the system gives it.
bool EhArquivo(const QString& caminho) {
  if (!platform::os::InTree(caminho)) return QFileInfo(caminho).isFile();
  struct stat st {};
  return platform::os::StatInTree(caminho, st) && S_ISREG(st.st_mode);
}

TMdiBackdrop* Fundo() {
  return frmTorvik ? frmTorvik->imgFundo : nullptr;
}

}  // namespace

// ---- routines ------------------------------------------------------------------------------

bool ApagaImagensFundo(const QString& extensoes) {
  bool ok = true;
  for (qsizetype i = 0; i + 3 <= extensoes.size(); i += 3) {
    const QString arquivo = ArquivoFundo(extensoes.mid(i, 3).toLower());
    if (!platform::os::UnlinkInTree(arquivo) && errno != ENOENT) ok = false;
  }
  return ok;
}

bool InstalaImagemFundo(const QString& imagem) {
  const QString ext = ExtensaoFundo(imagem);
  if (ext.isEmpty() || !EhArquivo(imagem)) return false;
  const QString destino = ArquivoFundo(ext);
  // The program folder's own picture chosen again: copying it onto itself would empty it.
  if (!MesmoArquivo(imagem, destino)) {
    // The picture the user chose is read as it is (a link of theirs included, unless it lies
    // in the tree); the old one is replaced in one step, so a failed copy never leaves none.
    QByteArray bytes;
    if (!ReadNamedFile(imagem, bytes) || !platform::os::ReplaceInTree(destino, bytes))
      return false;
  }
  return ApagaImagensFundo(ext == QLatin1String("jpg") ? QStringLiteral("Bmp")
                                                       : QStringLiteral("Jpg"));
}

QString ImagemFundoAtual() {
  for (const char* ext : {"jpg", "bmp"}) {
    const QString arquivo = ArquivoFundo(QString::fromLatin1(ext));
    if (platform::os::ExistsInTree(arquivo)) return arquivo;
  }
  return {};
}

int ItemAssistente(bool habilitado, const QString& nome) {
  if (!habilitado) return 0;
  for (int item = 1; item <= 2; ++item)
    if (nome.trimmed().compare(NomeAssistente(item), Qt::CaseInsensitive) == 0) return item;
  return 0;
}

QString NomeAssistente(int item) {
  switch (item) {
    case 1:
      return QStringLiteral("Lampada");
    case 2:
      return QStringLiteral("Papagaio");
    default:
      return {};
  }
}

bool GravaConfigUfir(TZrTable& cgcg, const QString& codigo, double valorPadrao) {
  if (QString(codigo).remove(QLatin1Char('0')).trimmed().isEmpty()) return false;
  // Another station may have written the record since this one was read.
  cgcg.Refresh();
  cgcg.First();
  if (cgcg.IsEmpty())
    cgcg.Append();
  else
    cgcg.Edit();
  try {
    cgcg.FieldByName(QStringLiteral("CODUFIR"))->SetAsString(codigo.trimmed());
    cgcg.FieldByName(QStringLiteral("VALPADUFIR"))
        ->SetAsFloat(std::round(valorPadrao * 10000.0) / 10000.0);
    cgcg.Post();
  } catch (...) {
    cgcg.Cancel();
    throw;
  }
  return true;
}

// ---- page Geral ----------------------------------------------------------------------------

void TfrmConfig::MostraFundo() {
  const bool com = ComImagemFundo;
  (com ? rdbComFundo : rdbSemFundo)->setChecked(true);
  edtImagem->SetText(QDir::toNativeSeparators(ImagemFundoAtual()));
  TMdiBackdrop* fundo = Fundo();
  const bool centro = fundo ? fundo->Mode() == wpCenter : ImagemCentro && !ImagemInteira;
  const bool inteiro = fundo ? fundo->Mode() == wpStretch : ImagemInteira;
  ckbCentro->setChecked(com && centro);
  ckbInteiro->setChecked(com && inteiro);
  HabilitaFundo(com);
}

void TfrmConfig::HabilitaFundo(bool com) {
  for (QWidget* w : {static_cast<QWidget*>(edtImagem), static_cast<QWidget*>(lblImagem),
                     static_cast<QWidget*>(ckbCentro), static_cast<QWidget*>(ckbInteiro)})
    w->setEnabled(com);
}

void TfrmConfig::rdbSemFundoClick() {
  ComImagemFundo = false;
  HabilitaFundo(false);
}

void TfrmConfig::rdbComFundoClick() {
  ComImagemFundo = true;
  HabilitaFundo(true);
}

void TfrmConfig::edtImagemEscolhida(const QString& arquivo) {
  TMdiBackdrop* fundo = Fundo();
  if (!fundo || !EhArquivo(arquivo)) return;
  try {
    fundo->LoadPictureFromFile(arquivo);
    fundo->SetEnabled(true);
  } catch (const EMdiBackdrop&) {
    Aviso(QStringLiteral("Não foi possível abrir a imagem:\r") + QDir::toNativeSeparators(arquivo));
  }
}

void TfrmConfig::ckbCentroClick() {
  if (!ckbCentro->isChecked()) return;
  ckbInteiro->setChecked(false);
  ImagemCentro = true;
  ImagemInteira = false;
  if (TMdiBackdrop* fundo = Fundo()) fundo->SetMode(wpCenter);
}

void TfrmConfig::ckbInteiroClick() {
  if (!ckbInteiro->isChecked()) return;
  ckbCentro->setChecked(false);
  ImagemInteira = true;
  ImagemCentro = false;
  if (TMdiBackdrop* fundo = Fundo()) fundo->SetMode(wpStretch);
}

void TfrmConfig::cmbAssistenteChange(int item) {
  AgenteNome = NomeAssistente(item);
  // Choosing an assistant switches it on, or the next opening would show none.
  AgenteHabilitado = !AgenteNome.isEmpty();
}

void TfrmConfig::MostraUfir() {
  tabConfig->First();
  const bool vazio = tabConfig->IsEmpty();
  edtCodUfir->SetText(
      vazio ? QString() : tabConfig->FieldByName(QStringLiteral("CODUFIR"))->AsString().trimmed());
  calcValorUfir->SetValue(vazio ? 0.0
                                : tabConfig->FieldByName(QStringLiteral("VALPADUFIR"))->AsFloat());
}

void TfrmConfig::edtCodUfirButtonClick() {
  edtCodUfir->SetText(ConsultaF2Combo(
      dsIndices, edtCodUfir, QStringLiteral("Consulta rápida do cadastro de índices"), {0}));
}

bool TfrmConfig::edtCodUfirExit() {
  const QString codigo = TextoSemMascaraCombo(edtCodUfir, true);
  if (!codigo.isEmpty()) edtCodUfir->SetText(codigo);
  return true;
}

void TfrmConfig::AplicaGeral() {
  const bool com = rdbComFundo->isChecked();
  const QString imagem = edtImagem->FileName().trimmed();
  // No picture named: the wallpaper files stay as they are (the page may be applied for
  // the UFIR alone).
  const bool trocaImagem = com && !imagem.isEmpty();
  if (trocaImagem && (ExtensaoFundo(imagem).isEmpty() || !EhArquivo(imagem))) {
    Aviso(QStringLiteral("Selecione uma imagem (*.jpg ou *.bmp) para o plano de fundo."));
    edtImagem->setFocus(Qt::OtherFocusReason);
    return;
  }
  TMdiBackdrop* fundo = Fundo();
  if (com) {
    if (trocaImagem && !InstalaImagemFundo(imagem)) {
      Aviso(QStringLiteral("Não foi possível copiar a imagem para a pasta do programa."));
      return;
    }
    ComImagemFundo = true;
    const QString instalada = ImagemFundoAtual();
    edtImagem->SetText(QDir::toNativeSeparators(instalada));
    if (fundo && !instalada.isEmpty()) {
      edtImagemEscolhida(instalada);
      if (ckbInteiro->isChecked()) fundo->SetMode(wpStretch);
      if (ckbCentro->isChecked()) fundo->SetMode(wpCenter);
    }
  } else {
    ComImagemFundo = false;
    if (fundo) fundo->SetEnabled(false);
    if (!ApagaImagensFundo(QStringLiteral("BmpJpg")))
      Aviso(QStringLiteral("Não foi possível apagar a imagem de fundo da pasta do programa."));
    edtImagem->SetText(QString());
  }

  edtCodUfirExit();
  const QString codigo = edtCodUfir->Text().trimmed();
  // The default value is kept only together with a code; otherwise the stored pair stays.
  if (!GravaConfigUfir(*tabConfig, codigo, calcValorUfir->Value())) MostraUfir();
}

// ---- page Lançamentos ----------------------------------------------------------------------

void TfrmConfig::MostraLancamentos() {
  // Shown as the entries take it: any value but "0" (or none) leaves the updates to the
  // reprocessing.
  rdgAtualizacao->button(LeAtualizacaoNaHora() ? 0 : 1)->setChecked(true);
}

void TfrmConfig::AplicaLancamentos() {
  const int item = rdgAtualizacao->checkedId() == 1 ? 1 : 0;
  if (!GravaLayoutTexto(QStringLiteral("LANCAMENTOS"), QStringLiteral("Atualizacao"),
                        QString::number(item)))
    AvisaFalhaLayout();
}

// ---- page Encerramento ---------------------------------------------------------------------

void TfrmConfig::MostraEncerramento() {
  // A missing key reads as the period closing reads it: not printed.
  for (int i = 0; i < 6; ++i)
    ckb[i]->setChecked(
        LeLayoutLogico(QStringLiteral("ENCERRAMENTO"), QStringLiteral("REL%1").arg(i + 1), false));
}

void TfrmConfig::AplicaEncerramento() {
  TGravacaoLayout gravacao;
  for (int i = 0; i < 6; ++i) {
    if (!GravaLayoutLogico(QStringLiteral("ENCERRAMENTO"), QStringLiteral("REL%1").arg(i + 1),
                           ckb[i]->isChecked())) {
      AvisaFalhaLayout();
      return;
    }
  }
  gravacao.Confirma();
}

// ---- page Estação --------------------------------------------------------------------------

void TfrmConfig::MostraEstacao() {
  const QString estacao = LeLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Estação"),
                                        QLatin1String(kEstacaoServidor));
  dadosEstacao_ =
      LeLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Dados"), PastaDadosServidor());
  if (EhEstacaoCliente(estacao)) {
    rdbClient->setChecked(true);
    rdbClientClick();
  } else if (estacao.trimmed().compare(QLatin1String(kEstacaoServidor), Qt::CaseInsensitive) == 0) {
    rdbServer->setChecked(true);
    rdbServerClick();
  } else {
    // A value that is neither: no choice is shown, and none is applied until one is made.
    for (QRadioButton* r : {rdbServer, rdbClient}) {
      r->setAutoExclusive(false);
      r->setChecked(false);
      r->setAutoExclusive(true);
    }
    pnlEstacao->clear();
    edtDiretorio->setText(QDir::toNativeSeparators(dadosEstacao_));
    edtDiretorio->setEnabled(false);
  }
}

void TfrmConfig::rdbServerClick() {
  pnlEstacao->setText(QLatin1String(kEstacaoServidor));
  edtDiretorio->setText(QDir::toNativeSeparators(PastaDadosServidor()));
  edtDiretorio->setEnabled(false);
}

void TfrmConfig::rdbClientClick() {
  pnlEstacao->setText(QLatin1String(kEstacaoCliente));
  edtDiretorio->setEnabled(true);
  edtDiretorio->setText(QDir::toNativeSeparators(dadosEstacao_));
  edtDiretorio->setFocus(Qt::OtherFocusReason);
}

void TfrmConfig::AplicaEstacao() {
  const QString estacao = pnlEstacao->text();
  if (estacao.isEmpty()) {
    Aviso(QStringLiteral("Selecione o tipo de estação."));
    return;
  }
  const bool cliente = estacao == QLatin1String(kEstacaoCliente);
  const QString pasta = cliente ? edtDiretorio->text().trimmed() : PastaDadosServidor();
  // The same checks as at the first start: the login must find what is written here.
  if (cliente && !ConferePastaCliente(pasta)) {
    edtDiretorio->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (ui::MessageBox(
          QStringLiteral("Para confirmar esta operação, o sistema terá que ser finalizado. Ao "
                         "abri-lo novamente, os dados serão buscados do local configurado. "
                         "Deseja finalizar o sistema agora ?"),
          kAtencao, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
    return;
  if (!cliente && !platform::os::MakeTreeFolder(pasta)) {
    Aviso(QStringLiteral("Não foi possível criar a pasta de dados:\r") +
          QDir::toNativeSeparators(pasta));
    return;
  }
  {
    TGravacaoLayout gravacao;
    if (!GravaLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Estação"), estacao) ||
        !GravaLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Dados"), pasta)) {
      AvisaFalhaLayout();
      return;
    }
    gravacao.Confirma();
  }
  accept();
  if (FinalizaSistema) FinalizaSistema();
}
