#include "core/layoutini.h"

#include "core/funcoes.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

namespace {

QString& ArquivoDefinido() {
  static QString caminho;
  return caminho;
}

}  // namespace

QString ArquivoLayoutIni() {
  if (!ArquivoDefinido().isEmpty()) return ArquivoDefinido();
  return CaminhoIni(QStringLiteral("layout.ini"));
}

void DefineArquivoLayoutIni(const QString& caminho) {
  ArquivoDefinido() = caminho;
}

QString LeLayoutTexto(const QString& secao, const QString& chave, const QString& padrao) {
  // An empty value reads as the default, as a missing one does.
  const QString valor = LeIni(ArquivoLayoutIni(), secao, chave);
  return valor.isEmpty() ? padrao : valor;
}

int LeLayoutInteiro(const QString& secao, const QString& chave, int padrao) {
  bool ok = false;
  const int valor = LeIni(ArquivoLayoutIni(), secao, chave).trimmed().toInt(&ok);
  return ok ? valor : padrao;
}

bool LeLayoutLogico(const QString& secao, const QString& chave, bool padrao) {
  return LeLayoutInteiro(secao, chave, padrao ? 1 : 0) != 0;
}

bool GravaLayoutTexto(const QString& secao, const QString& chave, const QString& valor) {
  return GravaIni(ArquivoLayoutIni(), secao, chave, valor);
}

bool GravaLayoutInteiro(const QString& secao, const QString& chave, int valor) {
  return GravaLayoutTexto(secao, chave, QString::number(valor));
}

bool GravaLayoutLogico(const QString& secao, const QString& chave, bool valor) {
  return GravaLayoutInteiro(secao, chave, valor ? 1 : 0);
}

bool AtualizacaoNaHora(const QString& valor) {
  const QString v = valor.trimmed();
  return v.isEmpty() || v == QLatin1String("0");
}

bool LeAtualizacaoNaHora() {
  return AtualizacaoNaHora(
      LeLayoutTexto(QStringLiteral("LANCAMENTOS"), QStringLiteral("Atualizacao")));
}

bool TConfigLayout::AtualizaNaHora() const {
  return AtualizacaoNaHora(Atualizacao);
}

namespace {

const char* const kSistema = "SISTEMA";
const char* const kPrincipal = "Principal";
const char* const kAgente = "AGENTE";
const char* const kEncerramento = "ENCERRAMENTO";
const char* const kLancamentos = "LANCAMENTOS";

// The Boolean keys of [Principal], in file order, with their members.
struct TChaveLogica {
  const char* chave;
  bool TConfigLayout::*membro;
};
const TChaveLogica kBarras[] = {
    {"BarraPadrao", &TConfigLayout::BarraPadrao},
    {"BarraEmpresa", &TConfigLayout::BarraEmpresa},
    {"BarraMovimentos", &TConfigLayout::BarraMovimentos},
    {"BarraCadEmp", &TConfigLayout::BarraCadEmp},
    {"BarraRelatorios", &TConfigLayout::BarraRelatorios},
    {"BarraAjuda", &TConfigLayout::BarraAjuda},
    {"BarraUtilitarios", &TConfigLayout::BarraUtilitarios},
    {"ImgFundo", &TConfigLayout::ImgFundo},
    {"ImgCentro", &TConfigLayout::ImgCentro},
    {"ImgInteiro", &TConfigLayout::ImgInteiro},
};

QString Rel(int i) {
  return QStringLiteral("REL%1").arg(i + 1);
}

}  // namespace

TConfigLayout LeConfigLayout() {
  const TConfigLayout padrao;
  TConfigLayout c;
  c.Dados = LeLayoutTexto(kSistema, "Dados");
  c.Estacao = LeLayoutTexto(kSistema, QStringLiteral("Estação"), padrao.Estacao);
  c.Hora = LeLayoutInteiro(kSistema, "Hora", padrao.Hora);
  for (const TChaveLogica& k : kBarras)
    c.*k.membro = LeLayoutLogico(kPrincipal, k.chave, padrao.*k.membro);
  c.AgenteHabilitado = LeLayoutLogico(kAgente, "Habilitado", padrao.AgenteHabilitado);
  c.AgenteNome = LeLayoutTexto(kAgente, "Nome");
  for (int i = 0; i < 6; ++i) c.Rel[i] = LeLayoutLogico(kEncerramento, Rel(i), padrao.Rel[i]);
  c.Atualizacao = LeLayoutTexto(kLancamentos, "Atualizacao", padrao.Atualizacao);
  c.Codigo = LeLayoutInteiro(kLancamentos, QStringLiteral("Código"), padrao.Codigo);
  if (c.Codigo < 0 || c.Codigo > 2) c.Codigo = padrao.Codigo;
  return c;
}

bool GravaLayoutJanelaPrincipal(const TConfigLayout& c) {
  bool ok = GravaLayoutInteiro(kSistema, "Hora", c.Hora);
  for (const TChaveLogica& k : kBarras)
    ok = GravaLayoutLogico(kPrincipal, k.chave, c.*k.membro) && ok;
  ok = GravaLayoutLogico(kAgente, "Habilitado", c.AgenteHabilitado) && ok;
  ok = GravaLayoutTexto(kAgente, "Nome", c.AgenteNome) && ok;
  return ok;
}

bool GravaConfigLayout(const TConfigLayout& c) {
  bool ok = GravaLayoutTexto(kSistema, "Dados", c.Dados);
  ok = GravaLayoutTexto(kSistema, QStringLiteral("Estação"), c.Estacao) && ok;
  ok = GravaLayoutJanelaPrincipal(c) && ok;
  for (int i = 0; i < 6; ++i) ok = GravaLayoutLogico(kEncerramento, Rel(i), c.Rel[i]) && ok;
  ok = GravaLayoutTexto(kLancamentos, "Atualizacao", c.Atualizacao) && ok;
  ok = GravaLayoutInteiro(kLancamentos, QStringLiteral("Código"), c.Codigo) && ok;
  return ok;
}

TGravacaoLayout::TGravacaoLayout() : arquivo_(ArquivoLayoutIni()) {
  existia_ = platform::os::ReadInTree(arquivo_, antes_);
}

TGravacaoLayout::~TGravacaoLayout() {
  if (confirmado_) return;
  if (!existia_) {
    platform::os::UnlinkInTree(arquivo_);
    return;
  }
  platform::os::TTreeSaveFile f(arquivo_);
  if (f.open(QIODevice::WriteOnly)) {
    if (f.write(antes_) != antes_.size()) f.cancelWriting();
    if (!platform::os::CommitWhole(f))
      qWarning("cannot put back %s: %s", qUtf8Printable(arquivo_), qUtf8Printable(f.errorString()));
  }
}
