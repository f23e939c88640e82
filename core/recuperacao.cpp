#include "core/recuperacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <mutex>

#include "core/estruturas.h"
#include "platform/dbe/opmark.h"
#include "platform/ui/message_service.h"

namespace {

thread_local bool emRecuperacao = false;

std::mutex& Trava() {
  static std::mutex m;
  return m;
}

std::vector<TParteRecuperacao>& Partes() {
  static std::vector<TParteRecuperacao> p;
  return p;
}

}  // namespace

void RegistraParteRecuperacao(TParteRecuperacao parte) {
  const std::lock_guard trava(Trava());
  if (parte && std::find(Partes().begin(), Partes().end(), parte) == Partes().end())
    Partes().push_back(parte);
}

std::vector<TParteRecuperacao> PartesRecuperacao() {
  const std::lock_guard trava(Trava());
  return Partes();
}

QStringList PalavrasOperacao(const QStringList& nomes, const QString& tipo) {
  QStringList r;
  for (const QString& n : nomes) {
    if (!n.startsWith(QLatin1Char(dbe::kOpWordsMark))) continue;
    const QString palavras = n.mid(1);
    if (palavras.section(QLatin1Char(' '), 0, 0) == tipo) r << palavras;
  }
  return r;
}

bool EmpresaAnoDaPasta(const QString& pasta, QString& empresa, QString& ano) {
  QDir dir(pasta);
  ano = dir.dirName();
  if (!dir.cdUp()) return false;
  empresa = dir.dirName();
  return !empresa.isEmpty() && !ano.isEmpty() &&
         QFileInfo(DiretorioDados + empresa + QLatin1Char('/') + ano).canonicalFilePath() ==
             QFileInfo(pasta).canonicalFilePath();
}

bool RefazOperacoes(const QString& pasta, const QStringList& nomes, const QString& tipo,
                    const std::function<bool(const TOperacaoInterrompida&)>& refaz) {
  const QStringList operacoes = PalavrasOperacao(nomes, tipo);
  if (operacoes.isEmpty()) return true;
  TOperacaoInterrompida op;
  if (!EmpresaAnoDaPasta(pasta, op.empresa, op.ano)) return false;
  bool tudo = true;
  for (const QString& palavras : operacoes) {
    op.palavras = palavras;
    op.w = palavras.split(QLatin1Char(' '));
    tudo = refaz(op) && tudo;  // every one is tried
  }
  return tudo;
}

void AvisaRecuperacao(const QString& texto, bool pendente) {
  qWarning("%s", qUtf8Printable(texto));
  if (!platform::ui::CurrentResponder() && !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  platform::ui::MessageDlg(texto, pendente ? platform::ui::mtWarning : platform::ui::mtInformation,
                           platform::ui::mbOK);
}

bool EmRecuperacao() {
  return emRecuperacao;
}

TEmRecuperacao::TEmRecuperacao() : antes_(emRecuperacao) {
  emRecuperacao = true;
}

TEmRecuperacao::~TEmRecuperacao() {
  emRecuperacao = antes_;
}

void AtendeJanela() {
  if (!emRecuperacao && QCoreApplication::instance()) QCoreApplication::processEvents();
}
