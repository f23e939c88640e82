#include "core/recuperacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <mutex>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/swaprecovery.h"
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

TExecucaoRegistrada::TExecucaoRegistrada(const QString& pasta, const QString& palavras)
    : pasta_(pasta), nome_(QLatin1Char(dbe::kOpWordsMark) + palavras) {
  dbe::opmark::Note(pasta_, nome_, true);
}

TExecucaoRegistrada::~TExecucaoRegistrada() { dbe::opmark::Done({std::pair(pasta_, nome_)}); }

bool EmpresaAnoDaPasta(const QString& pasta, QString& empresa, QString& ano) {
  const QFileInfo limpo(QDir::cleanPath(pasta));
  ano = limpo.fileName();
  empresa = QFileInfo(limpo.path()).fileName();
  return !empresa.isEmpty() && !ano.isEmpty() && empresa != QLatin1String(".") &&
         empresa != QLatin1String("..") &&
         MesmaPasta(DiretorioDados + empresa + QLatin1Char('/') + ano, pasta);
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

namespace {

// A run by the first of its words: how it is named (%1: its further word, made readable by
// Mais), and whether its name is feminine.
struct TTipoTroca {
  const char* tipo;
  const char* nome;
  bool feminino;
  bool mes;      // the further word is a month
  bool empresa;  // %1 is the company, which the name then carries
  // The run's record of operations under way outlives its swaps and tells the whole run: a
  // swap of it recovered says nothing of its own.
  bool registro;
};

constexpr TTipoTroca kTiposTroca[] = {
    {"TRANSFERENCIA", "A Transferência de Saldos para o exercício %1", true, false, false, false},
    {"RESTAURACAO", "A restauração de uma cópia de segurança", true, false, false, false},
    {"RENUMERACAO", "A renumeração dos lançamentos de %1", true, true, false, false},
    {"COPIAPLANO", "A cópia do plano de contas", true, false, false, false},
    {"CENTROSCUSTO", "O processamento dos centros de custo de %1", false, true, false, false},
    {"CONSOLIDACAO", "A consolidação", true, false, false, false},
    {"BAIXAS", "O recálculo das baixas do ativo", false, false, false, false},
    {"REFAZTABELA", "A reconstrução do arquivo %1", true, false, false, false},
    {"REORGANIZACAO", "A reorganização do arquivo %1", true, false, false, true},
    {"EXCLUSAOEMPRESA", "A exclusão da empresa %1", true, false, true, true},
};

QString MesPorExtenso(const QString& mm) {
  static const char* const nomes[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                        "Maio",    "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",  "Novembro", "Dezembro"};
  bool ok = false;
  const int m = mm.toInt(&ok);
  return ok && m >= 1 && m <= 12 ? QString::fromUtf8(nomes[m - 1]) : mm;
}

// A word read from a journal any member of the office may write: shown only when it is one
// the program writes (digits, letters, a dash), never as text of the message's own.
bool PalavraSimples(const QString& w) {
  if (w.isEmpty() || w.size() > 16) return false;
  for (QChar c : w)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-' && c != u'_') return false;
  return true;
}

const TTipoTroca* TipoDasPalavras(const QStringList& w) {
  if (w.size() >= 3 && std::all_of(w.begin(), w.end(), PalavraSimples))
    for (const TTipoTroca& t : kTiposTroca)
      if (w[0] == QLatin1String(t.tipo)) return &t;
  return nullptr;
}

}  // namespace

QString TextoExecucaoInterrompida(const QString& palavras, bool* feminino) {
  const QStringList w = palavras.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const TTipoTroca* tipo = TipoDasPalavras(w);
  if (!tipo) return QString();
  if (feminino) *feminino = tipo->feminino;
  QString nome = QString::fromUtf8(tipo->nome);
  const QString empresa = w[1] == QLatin1String("-") ? QString() : w[1];
  const QString ano = w[2] == QLatin1String("-") ? QString() : w[2];
  if (tipo->empresa)
    nome = nome.arg(empresa.isEmpty() ? QStringLiteral("?") : empresa);
  else if (nome.contains(QLatin1String("%1")))
    nome = nome.arg(w.size() > 3 ? (tipo->mes ? MesPorExtenso(w[3]) : w[3]) : QStringLiteral("?"));
  if (w[0] == QLatin1String("RESTAURACAO") && w.size() > 3)
    nome = w[3] == QLatin1String("GERAL") ? QStringLiteral("A restauração da cópia de segurança geral")
                                          : QStringLiteral("A restauração da cópia de segurança do sistema");
  QString texto = nome + QStringLiteral(" de outra estação");
  if (!empresa.isEmpty() && !tipo->empresa) texto += QStringLiteral(" na empresa %1").arg(empresa);
  if (!ano.isEmpty()) texto += QStringLiteral(", exercício %1,").arg(ano);
  texto += tipo->feminino ? QStringLiteral(" foi interrompida antes de terminar.")
                          : QStringLiteral(" foi interrompido antes de terminar.");
  return texto;
}

QString TextoTrocaRecuperada(const dbe::TSwapRecovered& r) {
  const QStringList w = r.words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const TTipoTroca* tipo = TipoDasPalavras(w);
  bool feminino = true;
  QString texto;
  if (tipo) {
    texto = TextoExecucaoInterrompida(r.words, &feminino);
  } else {
    const QDir base(DiretorioGeral.isEmpty() ? DiretorioDados : DiretorioGeral);
    QString onde = base.relativeFilePath(r.folder);
    if (DiretorioGeral.isEmpty() || onde.startsWith(QLatin1String(".."))) onde = r.folder;
    texto = QStringLiteral("Uma operação de outra estação que substituía arquivos na pasta %1 "
                           "foi interrompida antes de terminar.")
                .arg(QDir::toNativeSeparators(onde));
  }
  const QString refaca = feminino ? QStringLiteral(" Execute-a novamente.") : QStringLiteral(" Execute-o novamente.");
  if (r.onlyCopies || (r.undoesWork && !r.finished))
    texto += QStringLiteral("\rNenhum arquivo chegou a ser alterado: tudo continua como estava.") + refaca;
  else if (r.undoesWork)
    texto += QStringLiteral("\rO que já fora gravado foi desfeito: os arquivos voltaram a ser como "
                            "estavam antes do início.") + refaca;
  else if (r.finished)
    texto += QStringLiteral("\rA substituição dos arquivos foi concluída por esta estação.");
  else
    texto += QStringLiteral("\rNenhum arquivo foi substituído: tudo continua como estava.") + refaca;
  if (tipo && w[0] == QLatin1String("TRANSFERENCIA") && (r.undoesWork || !r.finished))
    texto += QStringLiteral(" A empresa continua no exercício %1.").arg(w[2]);
  return texto;
}

void AvisaTrocaRecuperada(const dbe::TSwapRecovered& r) {
  const TTipoTroca* tipo = TipoDasPalavras(r.words.split(QLatin1Char(' '), Qt::SkipEmptyParts));
  if (tipo && tipo->registro) {
    qWarning("%s", qUtf8Printable(TextoTrocaRecuperada(r)));
    return;
  }
  // Undone: the user has a run to start again.
  AvisaRecuperacao(TextoTrocaRecuperada(r), r.undoesWork || !r.finished || r.onlyCopies);
}

void InstalaAvisoTrocas() {
  dbe::SetSwapRecoveredHandler(&AvisaTrocaRecuperada);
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
