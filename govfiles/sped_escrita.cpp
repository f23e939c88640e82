#include "govfiles/sped_escrita.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "core/dinheiro.h"
#include "core/estruturas.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "dbfengine/codepage.h"
#include "platform/os/savefile.h"

EGeracaoSped::EGeracaoSped(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

QString EGeracaoSped::Mensagem() const { return QString::fromStdString(what()); }

namespace sped {

namespace {

qint64 falhaEscritaSpedNaLinha = 0;  // tests only

constexpr qsizetype kBufferEscritaSped = 1 << 16;

}  // namespace

QString Valor(qint64 centavos) {
  // magnitude as unsigned so the lowest value cannot overflow
  const quint64 c = centavos < 0 ? quint64(0) - quint64(centavos) : quint64(centavos);
  const quint64 centimos = c % 100;
  QString s = QString::number(c / 100);
  s += QLatin1Char(',');
  s += QLatin1Char(char('0' + centimos / 10));
  s += QLatin1Char(char('0' + centimos % 10));
  return s;
}

QString Valor(double valor) { return Valor(Centavos(valor)); }

QString Data(const QDate& data) {
  return data.isValid() ? data.toString(QStringLiteral("ddMMyyyy")) : QString();
}

QString DataInicioMes(int mes, int ano) { return Data(QDate(ano, mes, 1)); }

QString DataFimMes(int mes, int ano) {
  const QDate inicio(ano, mes, 1);
  return inicio.isValid() ? Data(QDate(ano, mes, inicio.daysInMonth())) : QString();
}

QString TiraControles(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto)
    if (c.unicode() >= 14) r += c;
  return r;
}

QString SoDigitosSped(const QString& texto) {
  QString r;
  for (QChar c : texto)
    if (c >= u'0' && c <= u'9') r += c;
  return r;
}

QString IndicadorDC(const QString& tipoGrupo, qint64 saldoCentavos) {
  const bool devedora = tipoGrupo == u"1" || tipoGrupo == u"4" || tipoGrupo == u"5";
  if (devedora) return saldoCentavos >= 0 ? QStringLiteral("D") : QStringLiteral("C");
  return saldoCentavos >= 0 ? QStringLiteral("C") : QStringLiteral("D");
}

QString NomeMesSped(int mes) {
  static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                      "Maio",    "Junho",     "Julho",    "Agosto",
                                      "Setembro", "Outubro",  "Novembro", "Dezembro"};
  return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString TContextoSped::TipoGrupo(const QString& conta) const {
  if (conta.isEmpty() || !conta[0].isDigit() || conta[0] == u'0') return QStringLiteral("0");
  const QString t = Grupos[conta[0].digitValue()].trimmed();
  return t.isEmpty() ? QStringLiteral("0") : t;
}

QString ListaAvisoSped(const QString& titulo, const QStringList& itens) {
  constexpr int kMaximo = 20;
  QString texto = titulo;
  const int n = std::min<int>(int(itens.size()), kMaximo);
  for (int i = 0; i < n; ++i) texto += QLatin1Char('\r') + itens[i];
  if (itens.size() > n) texto += QStringLiteral("\r... e mais %1.").arg(itens.size() - n);
  return texto;
}

int TContextoSped::ModoSaldoFinal() const { return EncerramentoAnual ? msSemMensal : msSemAnual; }

int TContextoSped::ModoSaldoAntesDoEncerramento() const {
  // the annual closing takes the year's movement; a monthly one the month's (mode 1)
  return EncerramentoAnual ? msMovimento : msEncerramentosAnteriores;
}

QString TContextoSped::DocumentoEncerramento() const {
  return EncerramentoAnual ? QStringLiteral("99999") : QStringLiteral("99998");
}

bool TContextoSped::DocumentoForaDaLeitura(const QString& doc) const {
  const QString d = doc.trimmed();
  return d != DocumentoEncerramento() && (d == u"99999" || d == u"99998");
}

// ---- the writer ----

// A line that receives the line total when concluding.
struct LinhaTotalSped {
  qint64 Posicao;       // byte offset in the body file
  qint64 Tamanho;       // bytes, CR LF included
  QString Tipo;
  QStringList Campos;
  int Campo;            // 1-based, the type being field 1
};

struct TEscritaSped::Interno {
  QFile Corpo;  // opened on its descriptor: its name is NomeCorpo
  QString NomeCorpo;
  QByteArray Buffer;
  qint64 Posicao = 0;  // bytes written so far (buffer included)
  std::vector<LinhaTotalSped> Totais;
};

TEscritaSped::TEscritaSped() : d_(std::make_unique<Interno>()) {}

TEscritaSped::~TEscritaSped() { Abandona(); }

void TEscritaSped::SimulaFalhaNaLinha(qint64 linha) { falhaEscritaSpedNaLinha = linha; }

bool TEscritaSped::Abre(const QString& arquivoEscolhido, QString* erro) {
  Abandona();
  escolhido_ = QFileInfo(arquivoEscolhido).absoluteFilePath();
  registros_.clear();
  linhas_ = 0;
  const QFileInfo info(escolhido_);
  d_->NomeCorpo = info.absolutePath() + QStringLiteral("/~") + info.fileName() +
                  QStringLiteral(".tmp");
  // Beside the chosen file, which may lie in the office's tree: made there beneath its root, a
  // stale one (or a link at its name) replaced, never followed.
  const int fd = platform::os::CreateTreeFile(d_->NomeCorpo, platform::os::TAtName::Replace);
  if (fd < 0 || !d_->Corpo.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
    if (erro) *erro = fd < 0 ? qt_error_string(errno) : d_->Corpo.errorString();
    if (fd >= 0) {
      ::close(fd);
      platform::os::UnlinkInTree(d_->NomeCorpo);
    }
    d_->NomeCorpo.clear();
    return false;
  }
  d_->Buffer.reserve(kBufferEscritaSped + 4096);
  return true;
}

bool TEscritaSped::Aberto() const { return d_->Corpo.isOpen(); }

void TEscritaSped::DefineCampoTotalLinhas(const QString& tipo, int campo) {
  for (auto& [t, c] : camposTotal_)
    if (t == tipo) {
      c = campo;
      return;
    }
  camposTotal_.emplace_back(tipo, campo);
}

void TEscritaSped::Grava(const QByteArray& linha) {
  if (!d_->Corpo.isOpen())
    throw EGeracaoSped(QStringLiteral("Arquivo de saída não está aberto."));
  if (falhaEscritaSpedNaLinha > 0 && linhas_ + 1 == falhaEscritaSpedNaLinha) {
    Abandona();
    throw EGeracaoSped(QStringLiteral("Falha ao gravar o arquivo: espaço insuficiente."));
  }
  d_->Buffer += linha;
  d_->Posicao += linha.size();
  if (d_->Buffer.size() >= kBufferEscritaSped) {
    if (d_->Corpo.write(d_->Buffer) != d_->Buffer.size()) {
      const QString motivo = d_->Corpo.errorString();
      Abandona();
      throw EGeracaoSped(QStringLiteral("Falha ao gravar o arquivo: ") + motivo);
    }
    d_->Buffer.clear();
  }
}

void TEscritaSped::Conta(const QString& tipo) {
  ++linhas_;
  // the types come in runs, so the last entries are the likely ones
  for (auto it = registros_.rbegin(); it != registros_.rend(); ++it) {
    if (it->Tipo == tipo) {
      ++it->Quantidade;
      if (Progresso) Progresso(tipo, it->Quantidade);
      return;
    }
  }
  registros_.push_back({tipo, 1});
  if (Progresso) Progresso(tipo, 1);
}

void TEscritaSped::Linha(const QString& tipo, const QStringList& campos) {
  QString texto;
  texto.reserve(64);
  texto += QLatin1Char('|');
  texto += LimpaTexto(tipo);
  texto += QLatin1Char('|');
  for (const QString& c : campos) {
    texto += LimpaTexto(c);
    texto += QLatin1Char('|');
  }
  texto += QLatin1String("\r\n");
  const std::string bytes = dbfengine::QStringToAnsi(texto);
  const QByteArray linha(bytes.data(), qsizetype(bytes.size()));
  for (const auto& [t, campo] : camposTotal_) {
    if (t == tipo) {
      d_->Totais.push_back({d_->Posicao, linha.size(), tipo, campos, campo});
      break;
    }
  }
  Grava(linha);
  Conta(tipo);
}

void TEscritaSped::Linha(const QString& tipo, std::initializer_list<QString> campos) {
  Linha(tipo, QStringList(campos));
}

qint32 TEscritaSped::Quantidade(const QString& tipo) const {
  for (const auto& r : registros_)
    if (r.Tipo == tipo) return r.Quantidade;
  return 0;
}

qint32 TEscritaSped::TotalBloco(QChar letra) const {
  qint32 total = 0;
  for (const auto& r : registros_)
    if (!r.Tipo.isEmpty() && r.Tipo[0] == letra) total += r.Quantidade;
  return total;
}

qint32 TEscritaSped::GeraBloco9() {
  Linha(QStringLiteral("9001"), {QStringLiteral("0")});
  // the three types of block 9 still to come are counted in the 9900 lines in advance
  const std::vector<TRegistros> anteriores = registros_;
  const qint32 n = qint32(anteriores.size()) + 3;
  for (const auto& r : anteriores)
    Linha(QStringLiteral("9900"), {r.Tipo, QString::number(r.Quantidade)});
  Linha(QStringLiteral("9900"), {QStringLiteral("9900"), QString::number(n)});
  Linha(QStringLiteral("9900"), {QStringLiteral("9990"), QStringLiteral("1")});
  Linha(QStringLiteral("9900"), {QStringLiteral("9999"), QStringLiteral("1")});
  Linha(QStringLiteral("9990"), {QString::number(n + 3)});
  const qint32 total = qint32(linhas_ + 1);
  Linha(QStringLiteral("9999"), {QString::number(total)});
  return total;
}

void TEscritaSped::Conclui() {
  auto falha = [this](const QString& motivo) {
    Abandona();
    throw EGeracaoSped(QStringLiteral("Falha ao gravar o arquivo: ") + motivo);
  };
  if (!d_->Corpo.isOpen()) falha(QStringLiteral("arquivo não aberto"));
  if (!d_->Buffer.isEmpty() && d_->Corpo.write(d_->Buffer) != d_->Buffer.size())
    falha(d_->Corpo.errorString());
  d_->Buffer.clear();
  if (!d_->Corpo.flush()) falha(d_->Corpo.errorString());
  if (!d_->Corpo.seek(0)) falha(d_->Corpo.errorString());

  platform::os::TTreeSaveFile final(escolhido_);
  if (!final.open(QIODevice::WriteOnly)) falha(final.errorString());
  const QString total = QString::number(linhas_);
  auto copia = [&](qint64 ate) {
    while (d_->Corpo.pos() < ate) {
      const QByteArray bloco = d_->Corpo.read(std::min<qint64>(ate - d_->Corpo.pos(), 1 << 20));
      if (bloco.isEmpty() || final.write(bloco) != bloco.size()) falha(final.errorString());
    }
  };
  for (const LinhaTotalSped& l : d_->Totais) {
    copia(l.Posicao);
    QStringList campos = l.Campos;
    if (l.Campo >= 2 && l.Campo - 2 < campos.size()) campos[l.Campo - 2] = total;
    QString texto = QLatin1Char('|') + l.Tipo + QLatin1Char('|');
    for (const QString& c : campos) texto += LimpaTexto(c) + QLatin1Char('|');
    texto += QLatin1String("\r\n");
    const std::string bytes = dbfengine::QStringToAnsi(texto);
    if (final.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
      falha(final.errorString());
    d_->Corpo.seek(l.Posicao + l.Tamanho);
  }
  copia(d_->Corpo.size());
  if (QString porque; !platform::os::CommitWhole(final, &porque)) falha(porque);
  d_->Corpo.close();
  platform::os::UnlinkInTree(d_->NomeCorpo);
  d_->NomeCorpo.clear();
  d_->Totais.clear();
}

void TEscritaSped::Abandona() {
  if (d_->Corpo.isOpen()) d_->Corpo.close();
  if (!d_->NomeCorpo.isEmpty()) platform::os::UnlinkInTree(d_->NomeCorpo);
  d_->NomeCorpo.clear();
  d_->Buffer.clear();
  d_->Posicao = 0;
  d_->Totais.clear();
}

// ---- tables ----

void AbreObrigatoria(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                     const QString& ano, const QString& mes, bool geral, const QString& mensagem) {
  if (!AbreSeExiste(tabela, arquivo, empresa, ano, mes, geral)) throw EGeracaoSped(mensagem);
}

}  // namespace sped
