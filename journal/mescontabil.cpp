#include "journal/mescontabil.h"

#include <QFileInfo>
#include <stdexcept>

#include "core/campos.h"
#include "journal/documentos.h"
#include "core/empresaativa.h"
#include "core/layoutini.h"
#include "core/zrtable.h"
#include "journal/cancelaenc.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderlisting.h"
#include "registers/plano.h"

namespace {

bool AbreGece(TZrTable& gece) {
  return AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true);
}

void LeDadosEmpresa(TContextoMes& c) {
  TZrTable gece;
  if (!AbreGece(gece) || !gece.LocalizaChave({c.Empresa}))
    throw std::runtime_error(
        QStringLiteral("Empresa %1 não está cadastrada.").arg(c.Empresa).toStdString());
  c.NomeEmpresa = TextoCampo(gece, "NOME");
  c.GrupoLancPadrao = TextoCampo(gece, "GRUPOLP");
  c.TipoHistorico = TextoCampo(gece, "TIPO_HIST");
}

QString LeRacc(const QString& empresa, const QString& ano) {
  TZrTable cgcf;
  if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true) ||
      cgcf.IsEmpty())
    return {};
  cgcf.First();
  return TextoCampo(cgcf, "RACC").toUpper();
}

}  // namespace

QDate TContextoMes::PrimeiroDia() const {
  return QDate(Ano.toInt(), NumeroMes(), 1);
}

QDate TContextoMes::UltimoDia() const {
  const QDate p = PrimeiroDia();
  return p.isValid() ? QDate(p.year(), p.month(), p.daysInMonth()) : QDate();
}

TContextoMes TContextoMes::DaEmpresa(const QString& empresa, const QString& ano, int mes) {
  TContextoMes c;
  c.Empresa = empresa;
  c.Ano = ano;
  c.Mes = TextoMes(mes);
  TContextoPlano plano;
  if (!TContextoPlano::DaConfiguracao(empresa, ano, plano))
    throw std::runtime_error(
        QStringLiteral("O plano de contas da empresa %1 não está configurado para o ano %2.")
            .arg(empresa, ano)
            .toStdString());
  c.Mascara = plano.Mascara;
  c.NumGraus = plano.NumGraus > 0 ? plano.NumGraus : 5;
  c.Digitos = plano.Digitos;
  c.ZerosDireita = plano.ZerosDireita;
  c.ZeroEGrau = plano.ZeroEGrau;
  c.PontoNoGrau = plano.PontoNoGrau;
  LeDadosEmpresa(c);
  c.RateioAutomatico = LeRacc(empresa, ano) == QLatin1String("S");
  c.AtualizaDerivados = LeAtualizacaoNaHora();
  return c;
}

TContextoMes TContextoMes::DaEmpresaAtiva(int mes) {
  TContextoMes c = DaEmpresa(EmpresaAtual, AnoAtual, mes);
  // The browse copies the active context as it stands, not as CGCF may have changed since.
  c.NomeEmpresa = NomeEmpresaAtual;
  c.Mascara = MascaraConta;
  bool ok = false;
  const int graus = NumGrausAtual.toInt(&ok);
  c.NumGraus = ok ? graus : 5;
  c.Digitos = ::DigitosGrau;
  c.ZerosDireita = ::ZerosDireita;
  c.ZeroEGrau = ::ZeroEGrau;
  c.PontoNoGrau = ::PontoNoGrau;
  return c;
}

// ---- the month's tables ----

struct TMesLancamentos::Tabelas {
  explicit Tabelas(QObject* owner)
      : lanc(owner), lancCon(owner), lancAux(owner), docs(owner), mov(owner), saldos(owner),
        plano(owner), hist(owner), cc(owner), cglm(owner) {}
  TZrTable lanc, lancCon, lancAux, docs, mov, saldos, plano, hist, cc, cglm;
  bool ccAberto = false;
  bool ccVazio = false;  // the month's split file holds nothing and the year has no shares
};

namespace {

void Abre(bool aberto, const char* arquivo) {
  if (!aberto)
    throw std::runtime_error(
        QStringLiteral("Não foi possível abrir a tabela %1.").arg(QLatin1String(arquivo)).toStdString());
}

}  // namespace

TMesLancamentos::TMesLancamentos(const TContextoMes& contexto, QObject* owner)
    : contexto_(contexto), t_(std::make_unique<Tabelas>(owner)) {
  const QString& e = contexto_.Empresa;
  const QString& a = contexto_.Ano;
  AbreTabelasDoMes();
  Abre(AbreSaldos(t_->saldos, e, a), CGSC::Arquivo);
  t_->saldos.SetIndexName(CGSC::TagConta);
  Abre(AbreArquivo(t_->plano, QStringLiteral("CGPC"), e, a, {}, false, false, true), "CGPC");
  t_->plano.SetIndexName(QStringLiteral("CGPCA"));
  AbreHistoricos();
  // opened with the month, so that it exists before stations post to the month at once
  Abre(AbreArquivo(t_->cglm, QStringLiteral("CGLM"), e, a, {}, false, false, true), "CGLM");
  t_->cglm.SetIndexName(QStringLiteral("CGLMA"));
}

TMesLancamentos::~TMesLancamentos() = default;

void TMesLancamentos::AbreTabelasDoMes() {
  const QString& e = contexto_.Empresa;
  const QString& a = contexto_.Ano;
  const int m = contexto_.NumeroMes();
  // a month some station made without one of its files (its split) is made whole here
  CompletaArquivosDoMes(e, a, m);
  Abre(AbreLancamentosMes(t_->lanc, e, a, m), CGLA::Arquivo);
  t_->lanc.SetIndexName(CGLA::TagLanc);
  // The month's other handles on the entries take the files the first one checked.
  Abre(t_->lancCon.AbreComo(t_->lanc), CGLA::Arquivo);
  t_->lancCon.SetIndexName(CGLA::TagLanc);
  Abre(t_->lancAux.AbreComo(t_->lanc), CGLA::Arquivo);
  t_->lancAux.SetIndexName(CGLA::TagDoc);
  Abre(AbreDocumentosMes(t_->docs, e, a, m), CGLS::Arquivo);
  Abre(AbreMovimentoMes(t_->mov, e, a, m), CGMM::Arquivo);
  t_->mov.SetIndexName(CGMM::TagLancDC);
}

void TMesLancamentos::MudaMes(const TContextoMes& contexto) {
  if (contexto.Empresa != contexto_.Empresa || contexto.Ano != contexto_.Ano)
    throw std::logic_error("MudaMes: another company or year");
  for (TZrTable* t : {&t_->lanc, &t_->lancCon, &t_->lancAux, &t_->docs, &t_->mov, &t_->cc})
    t->Close();
  t_->ccAberto = t_->ccVazio = false;
  contexto_ = contexto;
  AbreTabelasDoMes();
  // as a month opened anew finds it: the company may have changed whose histories it uses
  AbreHistoricos();
}

TZrTable& TMesLancamentos::Lancamentos() { return t_->lanc; }
TZrTable& TMesLancamentos::LancamentosPorNumero() { return t_->lancCon; }
TZrTable& TMesLancamentos::LancamentosAux() { return t_->lancAux; }
TZrTable& TMesLancamentos::Documentos() { return t_->docs; }
TZrTable& TMesLancamentos::Movimento() { return t_->mov; }
TZrTable& TMesLancamentos::Saldos() { return t_->saldos; }
TZrTable& TMesLancamentos::Plano() { return t_->plano; }
TZrTable& TMesLancamentos::Historicos() { return t_->hist; }

QString TMesLancamentos::PastaAno() const {
  return DiretorioDados + contexto_.Empresa + QLatin1Char('/') + contexto_.Ano + QLatin1Char('/');
}

bool TMesLancamentos::TemRateio() const {
  // Asked at every post: the year folder's names are read again only when it has changed.
  // Any entry at the name counts, in any ASCII case, as ExisteTabela has it.
  const QString pasta = PastaAno().chopped(1);  // kept without its final slash
  return dbe::folderlisting::HasAsciiName(pasta, "CGRC.DBF");
}

TZrTable* TMesLancamentos::CentroCusto() {
  if (t_->ccAberto) return &t_->cc;
  const bool rateio = TemRateio();
  if (!rateio && t_->ccVazio) return nullptr;
  // A split file left from a time the year had shares is still taken back with its entries.
  const bool arquivo =
      ExisteTabela(PastaAno() + CGLC::Arquivo + contexto_.Mes + QStringLiteral(".DBF"));
  if (!rateio && !arquivo) return nullptr;
  Abre(AbreCentroCustoMes(t_->cc, contexto_.Empresa, contexto_.Ano, contexto_.NumeroMes()),
       CGLC::Arquivo);
  // the empty one every month is made with has nothing to take back: posts stay as they were
  if (!rateio && t_->cc.IsEmpty()) {
    t_->cc.Close();
    t_->ccVazio = true;
    return nullptr;
  }
  t_->cc.SetIndexName(CGLC::TagLancConta);
  t_->ccAberto = true;
  return &t_->cc;
}

bool TMesLancamentos::Bloqueado() {
  TZrTable& t = t_->cglm;
  return LocalizaVivo(t, {contexto_.Mes}) &&
         !t.FieldByName(QStringLiteral("SITUACAO"))->AsString().trimmed().isEmpty();
}

void TMesLancamentos::AbreHistoricos() {
  const QString dona = EmpresaDosHistoricos(contexto_.Empresa);
  contexto_.TipoHistorico = dona.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
  // A change of month that keeps the owner keeps its histories open.
  if (t_->hist.Active() && t_->hist.ZREmpCodigo() == dona && t_->hist.State() == dsBrowse) {
    t_->hist.SetIndexName(QStringLiteral("CGHPA"));
    return;
  }
  Abre(AbreArquivo(t_->hist, QStringLiteral("CGHP"), dona, {}, {}, false, false, true), "CGHP");
  t_->hist.SetIndexName(QStringLiteral("CGHPA"));
}

QString TMesLancamentos::TextoMovimento(const QString& codHist, const QString& complemento) {
  QString nome;
  const QString codigo = codHist.trimmed();
  if (!codigo.isEmpty() && codigo != QLatin1String("00000") && t_->hist.LocalizaChave({codigo}))
    nome = TextoCampo(t_->hist, "NOME");
  QString texto = nome.isEmpty() ? complemento : nome + QLatin1Char(' ') + complemento;
  while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
  return texto.left(kLarguraHistorico);
}

TMesesEmLeitura::TMesesEmLeitura(const QString& empresa, const QString& ano, int mesIni,
                                 int mesFim) {
  for (int mes = qMax(1, mesIni); mes <= qMin(12, mesFim); ++mes) {
    auto t = std::make_unique<TZrTable>();
    bool aberta = false;
    try {
      aberta = AbreMovimentoMes(*t, empresa, ano, mes);
    } catch (const dbe::EDbeError& e) {
      if (e.kind() != dbe::TDbeErrorKind::TableBusy &&
          e.kind() != dbe::TDbeErrorKind::NeedExclusive)
        throw;
    }
    if (!aberta) {
      tabelas_.clear();
      recusa_ = QStringLiteral("Os arquivos do mês de %1 estão em uso exclusivo em outra janela ou "
                               "estação (um encerramento ou o seu cancelamento em andamento).\r"
                               "Emita o relatório quando terminarem.")
                    .arg(NomeMesMaiusculo(mes));
      return;
    }
    tabelas_.push_back(std::move(t));
  }
}

TMesesEmLeitura::~TMesesEmLeitura() = default;
