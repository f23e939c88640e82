#include "maintenance/atualizacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "core/layoutini.h"
#include "dbfengine/codepage.h"
#include "maintenance/md5.h"

namespace {

const char kAtualizacaoServidorPadrao[] = "https://www.orbalistra.com.br";
const char kAtualizacaoProduto[] = "09";
QString gPastaDownloads;

// The reply's lines once the exchange itself succeeded; a status other than 2xx is an answer
// of the server that is not the service's.
bool AtualizacaoLinhas(const net::TRespostaHttp& r, QStringList& linhas, bool& conexao) {
  conexao = !r.erro.isEmpty();
  if (!r.Ok()) return false;
  linhas = net::LinhasResposta(r.corpo);
  return true;
}

// "1.0.10.0" -> {1, 0, 10, 0}; false for a text that is no dotted list of numbers.
bool AtualizacaoPartes(const QString& versao, QList<qint64>& partes) {
  const QString t = versao.trimmed();
  if (t.isEmpty()) return false;
  for (const QString& p : t.split(QLatin1Char('.'))) {
    bool ok = false;
    const qint64 n = p.toLongLong(&ok);
    // Signs and blanks inside a part are no version; ten digits are beyond any release.
    if (!ok || p.size() > 9 || !p.front().isDigit()) return false;
    partes << n;
  }
  return true;
}

QString AtualizacaoMd5Arquivo(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  TMD5Context ctx;
  while (!f.atEnd()) {
    const QByteArray bloco = f.read(1 << 16);
    if (bloco.isEmpty()) return {};
    ctx.Update(reinterpret_cast<const uint8_t*>(bloco.constData()), size_t(bloco.size()));
  }
  return MD5Hex(ctx.Final());
}

}  // namespace

// ---- the service -----------------------------------------------------------------------------

QString EnderecoServidorSuporte() {
  QString s = LeLayoutTexto(QStringLiteral("SUPORTE"), QStringLiteral("Servidor")).trimmed();
  if (s.isEmpty()) s = QString::fromLatin1(kAtualizacaoServidorPadrao);
  while (s.endsWith(QLatin1Char('/'))) s.chop(1);
  return s;
}

net::TOpcoesHttp OpcoesServidorSuporte() {
  net::TOpcoesHttp o;
  o.agente = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  o.certificadosCA =
      LeLayoutTexto(QStringLiteral("SUPORTE"), QStringLiteral("Certificados")).trimmed();
  return o;
}

QString SenhaDoDia(const QString& senha, const QDate& dia) {
  // The service digests the bytes the classic program sent: its ANSI code page, Windows-1252
  // (not Latin-1, which lacks the euro sign, the dashes and the letters at 0x80-0x9F).
  const std::string ansi =
      dbfengine::QStringToAnsi(senha + dia.toString(QStringLiteral("ddMMyyyy")));
  return MD5Hex(CalculaMD5(std::string_view(ansi)));
}

QString MensagemRecusa(const QString& linha2, const QString& codigo) {
  const QChar motivo = linha2.isEmpty() ? QChar() : linha2.front();
  if (motivo == QLatin1Char('B'))
    return QStringLiteral("Código de acesso \"") + codigo +
           QStringLiteral("\" encontra-se Bloqueado. Entre em contato com a ORBALISTRA para "
                          "obter maiores informações.");
  if (motivo == QLatin1Char('L'))
    return QStringLiteral(
        "Código ou Senha de acesso inválidos. Proceda a correção e tente novamente!");
  if (motivo == QLatin1Char('S')) return QStringLiteral("Sistema indisponível. Tente mais tarde!");
  // An empty box would tell the user nothing.
  return QStringLiteral("O site recusou o pedido. Entre em contato com a ORBALISTRA.");
}

// ---- versions --------------------------------------------------------------------------------

int ComparaVersoes(const QString& a, const QString& b) {
  QList<qint64> pa, pb;
  if (!AtualizacaoPartes(a, pa)) pa.clear();
  if (!AtualizacaoPartes(b, pb)) pb.clear();
  for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
    const qint64 x = pa.value(i, 0), y = pb.value(i, 0);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

TConsultaVersao ConsultaVersaoSite(const QString& servidor, const net::TOpcoesHttp& opcoes) {
  TConsultaVersao c;
  const net::TRespostaHttp r = net::PostaFormulario(
      servidor + QStringLiteral("/clientes/getversionExt.php"),
      {{QStringLiteral("param1"), QString::fromLatin1(kAtualizacaoProduto)}}, opcoes);
  QStringList linhas;
  bool conexao = false;
  if (!AtualizacaoLinhas(r, linhas, conexao)) {
    c.estado = conexao ? TConsultaVersao::Conexao : TConsultaVersao::Indisponivel;
    return c;
  }
  if (linhas.value(0).trimmed() != QLatin1String("SYSOK")) {
    c.estado = TConsultaVersao::Indisponivel;
    return c;
  }
  c.estado = TConsultaVersao::Ok;
  c.versao = linhas.value(1).trimmed();
  return c;
}

// ---- the download ----------------------------------------------------------------------------

QString PastaDownloads() {
  if (!gPastaDownloads.isEmpty()) return gPastaDownloads;
  return QDir::home().filePath(QStringLiteral("orbalistra/downloads"));
}

void DefinePastaDownloads(const QString& pasta) { gPastaDownloads = pasta; }

bool NomeArquivoSimples(const QString& nome) {
  if (nome.isEmpty() || nome.size() > 200) return false;
  if (nome == QLatin1String(".") || nome == QLatin1String("..")) return false;
  for (const QChar c : nome) {
    if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
        c == QLatin1Char(':') || c.unicode() == 0x7f)
      return false;
  }
  // A leading dot would hide the file from the user we are about to point to it.
  return !nome.startsWith(QLatin1Char('.')) && nome.trimmed() == nome;
}

TPedidoAtualizacao PedeAtualizacao(const QString& servidor, const QString& codigo,
                                   const QString& senha, const net::TOpcoesHttp& opcoes) {
  TPedidoAtualizacao p;
  const net::TRespostaHttp r = net::PostaFormulario(
      servidor + QStringLiteral("/clientes/getFileExt.php"),
      {{QStringLiteral("param1"), codigo},
       {QStringLiteral("param2"), SenhaDoDia(senha)},
       {QStringLiteral("param3"), QString::fromLatin1(kAtualizacaoProduto)}},
      opcoes);
  QStringList linhas;
  bool conexao = false;
  const bool respondeu = AtualizacaoLinhas(r, linhas, conexao);
  const QString primeira = linhas.value(0).trimmed();
  if (conexao || (respondeu && linhas.isEmpty()) ||
      (primeira == QLatin1String("ERRO") && linhas.size() < 2)) {
    p.estado = TPedidoAtualizacao::Conexao;
    p.aviso = QStringLiteral("Problemas de conexão. Verifique se o acesso a Internet está "
                             "funcionando e tente novamente.");
    return p;
  }
  if (primeira == QLatin1String("ERRO")) {
    p.estado = TPedidoAtualizacao::Recusado;
    p.aviso = MensagemRecusa(linhas.value(1), codigo);
    return p;
  }
  if (!respondeu || primeira != QLatin1String("SYSOK")) {
    p.estado = TPedidoAtualizacao::Indisponivel;
    p.aviso = QStringLiteral("Website indisponível. Tente mais tarde!");
    return p;
  }
  const QUrl base(servidor + QLatin1Char('/'));
  const QUrl endereco = base.resolved(QUrl(linhas.value(1).trimmed()));
  const QString nome = linhas.value(2).trimmed();
  const QString md5 = linhas.value(3).trimmed().toLower();
  static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
  const QString esquema = endereco.scheme().toLower();
  const bool enderecoValido =
      endereco.isValid() && !endereco.host().isEmpty() &&
      (esquema == QLatin1String("https") ||
       (esquema == QLatin1String("http") && base.scheme().toLower() == QLatin1String("http")));
  if (!NomeArquivoSimples(nome) || !enderecoValido ||
      (!md5.isEmpty() && !hex.match(md5).hasMatch())) {
    p.estado = TPedidoAtualizacao::Invalido;
    p.aviso = QStringLiteral("O site ofereceu uma atualização inválida (\"") + nome +
              QStringLiteral("\"). Nada foi baixado; entre em contato com a ORBALISTRA.");
    return p;
  }
  p.estado = TPedidoAtualizacao::Ok;
  p.endereco = endereco.toString();
  p.nome = nome;
  p.md5 = md5;
  return p;
}

TArquivoBaixado BaixaArquivoAtualizacao(const TPedidoAtualizacao& pedido, const QString& pasta,
                                        const net::TOpcoesHttp& opcoes,
                                        const net::TProgressoHttp& progresso,
                                        const std::atomic<bool>* cancelar) {
  TArquivoBaixado b;
  if (pedido.estado != TPedidoAtualizacao::Ok || !NomeArquivoSimples(pedido.nome)) {
    b.motivo = QStringLiteral("pedido inválido");
    return b;
  }
  QDir dir(pasta);
  if (!dir.mkpath(QStringLiteral("."))) {
    b.motivo = QStringLiteral("pasta não pode ser criada: ") + pasta;
    return b;
  }
  const QString final = dir.filePath(pedido.nome);
  const QString parcial = final + QStringLiteral(".parcial");
  net::TOpcoesHttp o = opcoes;
  o.segundosTotal = 0;  // an installer may take long; a stalled transfer still ends
  const net::TRespostaHttp r = net::BaixaArquivo(pedido.endereco, parcial, o, progresso, cancelar);
  if (!r.erro.isEmpty())
    b.motivo = r.erro;
  else if (!r.Ok())
    b.motivo = QStringLiteral("status HTTP %1").arg(r.status);
  else if (!r.Completa())
    b.motivo = QStringLiteral("recebidos %1 de %2 bytes").arg(r.recebidos).arg(r.tamanhoAnunciado);
  else if (r.recebidos == 0)
    b.motivo = QStringLiteral("arquivo vazio");
  else if (!pedido.md5.isEmpty() && AtualizacaoMd5Arquivo(parcial) != pedido.md5)
    b.motivo = QStringLiteral("MD5 não confere");
  if (b.motivo.isEmpty()) {
    // The older copy goes only now that the new one is whole.
    QFile::remove(final);
    if (QFile::rename(parcial, final)) {
      b.ok = true;
      b.arquivo = final;
      return b;
    }
    b.motivo = QStringLiteral("não foi possível renomear ") + parcial;
  }
  QFile::remove(parcial);
  return b;
}
