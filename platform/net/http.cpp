#include "platform/net/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <memory>

#include "platform/net/curlglobal.h"
#include "platform/os/savefile.h"
#include "platform/os/treefile.h"

namespace net {

namespace {

struct HttpEasyFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct HttpMimeFree {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct HttpSlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// What the callbacks of one transfer share.
struct HttpTransferencia {
  QByteArray* memoria = nullptr;  // reply kept in memory, or
  QFile* arquivo = nullptr;       // written to a file
  qint64 limite = 0;              // memory cap
  bool estourou = false;          // the cap or a disk write stopped the transfer
  const TProgressoHttp* progresso = nullptr;
  const std::atomic<bool>* cancelar = nullptr;
};

size_t HttpGrava(char* dados, size_t, size_t n, void* usuario) {
  auto* t = static_cast<HttpTransferencia*>(usuario);
  if (t->memoria) {
    if (t->memoria->size() + qint64(n) > t->limite) {
      t->estourou = true;
      return 0;  // a short count makes libcurl stop with a write error
    }
    t->memoria->append(dados, qsizetype(n));
    return n;
  }
  if (t->arquivo->write(dados, qint64(n)) != qint64(n)) {
    t->estourou = true;
    return 0;
  }
  return n;
}

int HttpProgresso(void* usuario, curl_off_t total, curl_off_t agora, curl_off_t, curl_off_t) {
  auto* t = static_cast<HttpTransferencia*>(usuario);
  if (t->cancelar && t->cancelar->load()) return 1;  // aborts with CURLE_ABORTED_BY_CALLBACK
  if (t->progresso && *t->progresso) (*t->progresso)(agora, total > 0 ? total : -1);
  return 0;
}

QByteArray HttpUtf8(const QString& s) { return s.toUtf8(); }

// Sets what every transfer shares; false when the address is not http or https.
bool HttpPreparaComum(CURL* c, const QString& endereco, const TOpcoesHttp& o,
                      HttpTransferencia& t, char* erro, curl_slist** cabecalhos,
                      TRespostaHttp& r) {
  const QString esquema = endereco.section(QLatin1Char(':'), 0, 0).toLower();
  if (esquema != QLatin1String("http") && esquema != QLatin1String("https")) {
    r.erro = QStringLiteral("Endereço não é http nem https: ") + endereco;
    return false;
  }
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(c, CURLOPT_URL, HttpUtf8(endereco).constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A transfer begun on https must not be redirected to plain text.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR,
                   esquema == QLatin1String("https") ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: any thread
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(o.segundosConexao));
  if (o.segundosTotal > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, long(o.segundosTotal));
  if (o.segundosParado > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(o.segundosParado));
  }
  curl_easy_setopt(c, CURLOPT_USERAGENT,
                   HttpUtf8(o.agente.isEmpty() ? QStringLiteral("ORBALISTRA") : o.agente)
                       .constData());
  if (!o.certificadosCA.isEmpty())
    curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(o.certificadosCA).constData());
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.aceita.isEmpty()) {
    *cabecalhos = curl_slist_append(*cabecalhos, HttpUtf8("Accept: " + o.aceita).constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, *cabecalhos);
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, HttpGrava);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, HttpProgresso);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  return true;
}

void HttpConclui(CURL* c, CURLcode codigo, const char* erro, const HttpTransferencia& t,
                 TRespostaHttp& r) {
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  curl_off_t anunciado = -1, recebidos = 0;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &anunciado);
  curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &recebidos);
  r.tamanhoAnunciado = anunciado;
  r.recebidos = recebidos;
  if (codigo == CURLE_OK) return;
  if (t.estourou)
    r.erro = t.memoria ? QStringLiteral("Resposta maior que o permitido")
                       : QStringLiteral("Falha ao gravar o arquivo: ") + t.arquivo->errorString();
  else if (codigo == CURLE_ABORTED_BY_CALLBACK)
    r.erro = QStringLiteral("Transferência cancelada");
  else
    r.erro = QString::fromUtf8(*erro ? erro : curl_easy_strerror(codigo));
}

// One transfer's handle, error text and headers, freed on every way out.
struct HttpPedido {
  std::unique_ptr<CURL, HttpEasyFree> c;
  char erro[CURL_ERROR_SIZE] = {};
  std::unique_ptr<curl_slist, HttpSlistFree> cabecalhos;

  // False, with r.erro set, when there is no handle or the address is refused.
  bool Prepara(const QString& endereco, const TOpcoesHttp& opcoes, HttpTransferencia& t,
               TRespostaHttp& r) {
    c.reset(curl_easy_init());
    if (!c) {
      r.erro = QStringLiteral("Cliente HTTP indisponível");
      return false;
    }
    curl_slist* lista = nullptr;
    const bool preparado = HttpPreparaComum(c.get(), endereco, opcoes, t, erro, &lista, r);
    cabecalhos.reset(lista);
    return preparado;
  }

  void Executa(const HttpTransferencia& t, TRespostaHttp& r) {
    const CURLcode codigo = curl_easy_perform(c.get());
    HttpConclui(c.get(), codigo, erro, t, r);
  }
};

}  // namespace

TRespostaHttp PostaFormulario(const QString& endereco, const QList<TCampoFormulario>& campos,
                              const TOpcoesHttp& opcoes, const std::atomic<bool>* cancelar) {
  GaranteCurlIniciado();
  TRespostaHttp r;
  HttpTransferencia t;
  t.memoria = &r.corpo;
  t.limite = opcoes.limiteCorpo;
  t.cancelar = cancelar;
  HttpPedido p;
  if (!p.Prepara(endereco, opcoes, t, r)) return r;
  CURL* c = p.c.get();

  std::unique_ptr<curl_mime, HttpMimeFree> form(curl_mime_init(c));
  for (const TCampoFormulario& campo : campos) {
    curl_mimepart* parte = curl_mime_addpart(form.get());
    const QByteArray nome = HttpUtf8(campo.nome), valor = HttpUtf8(campo.valor);
    curl_mime_name(parte, nome.constData());
    curl_mime_data(parte, valor.constData(), size_t(valor.size()));  // copied by libcurl
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, form.get());
  // "Expect: 100-continue" would add a round trip some servers never answer.
  p.cabecalhos.reset(curl_slist_append(p.cabecalhos.release(), "Expect:"));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, p.cabecalhos.get());
  p.Executa(t, r);
  return r;
}

TRespostaHttp BaixaArquivo(const QString& endereco, const QString& arquivo,
                           const TOpcoesHttp& opcoes, const TProgressoHttp& progresso,
                           const std::atomic<bool>* cancelar) {
  GaranteCurlIniciado();
  TRespostaHttp r;
  // The download may go to a folder of the office's tree: made there beneath its root, a link
  // planted at its name replaced, never written through.
  QFile destino;
  if (!platform::os::OpenOnDescriptor(
          destino, platform::os::CreateTreeFile(arquivo, platform::os::TAtName::Replace, O_WRONLY),
          QIODevice::WriteOnly)) {
    r.erro = QStringLiteral("Não foi possível criar o arquivo ") + arquivo + ": " +
             qt_error_string(errno);
    return r;
  }
  HttpTransferencia t;
  t.arquivo = &destino;
  t.progresso = &progresso;
  t.cancelar = cancelar;
  HttpPedido p;
  if (!p.Prepara(endereco, opcoes, t, r)) return r;
  curl_easy_setopt(p.c.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(p.c.get(), CURLOPT_MAXREDIRS, 5L);
  p.Executa(t, r);
  if (!destino.flush() && r.erro.isEmpty())
    r.erro = QStringLiteral("Falha ao gravar o arquivo: ") + destino.errorString();
  destino.close();
  return r;
}

QStringList LinhasResposta(const QByteArray& corpo) {
  static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
  QString texto = QString::fromUtf8(corpo);
  // A reply ending in a line break has no empty last line.
  QStringList linhas = texto.split(quebra);
  if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
  return linhas;
}

}  // namespace net
