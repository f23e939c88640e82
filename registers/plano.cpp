#include "registers/plano.h"

#include <QFileInfo>

#include "core/codigos.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"
#include "registers/configplano.h"
#include "registers/plano_interno.h"

namespace {

const QString kS = QStringLiteral("S");
const QString kA = QStringLiteral("A");

QString PlanoCampo(TZrTable& t, const char* nome) {
  return t.FieldByName(QLatin1String(nome))->AsString().trimmed();
}

}  // namespace

// ---- context --------------------------------------------------------------------------------

TContextoPlano TContextoPlano::DaEmpresaAtiva() {
  TContextoPlano c;
  c.Empresa = EmpresaAtual;
  c.Ano = AnoAtual;
  c.NomeEmpresa = NomeEmpresaAtual;
  c.PlanoGeral = PlanoGeralAtual;
  c.Mascara = MascaraConta;
  bool ok = false;
  c.NumGraus = NumGrausAtual.toInt(&ok);
  if (!ok || c.NumGraus <= 0) c.NumGraus = DigitosGrau.NumGraus();
  c.Digitos = DigitosGrau;
  c.ZerosDireita = ::ZerosDireita;
  c.ZeroEGrau = ::ZeroEGrau;
  c.PontoNoGrau = ::PontoNoGrau;
  return c;
}

bool TContextoPlano::DaConfiguracao(const QString& empresa, const QString& ano, TContextoPlano& c) {
  c = TContextoPlano();
  c.Empresa = empresa;
  c.Ano = ano;
  TZrTable cgcf;
  if (!AbreSeExiste(cgcf, QStringLiteral("CGCF"), c) || cgcf.IsEmpty()) return false;
  cgcf.First();
  const TConfigPlano cfg = LeConfigPlano(cgcf);
  cgcf.Close();
  if (!cfg.Configurado()) return false;
  c.Mascara = MascaraDoPlano(cfg.Mascara, false);
  c.NumGraus = cfg.NumGraus > 0 ? cfg.NumGraus : cfg.Digitos.NumGraus();
  c.Digitos = cfg.Digitos;
  c.ZerosDireita = cfg.ZerosDireita;
  c.ZeroEGrau = cfg.ZeroEGrau;
  c.PontoNoGrau = cfg.PontoNoGrau;
  c.PlanoGeral = cfg.PlanoGeral;
  TZrTable gece;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
      gece.LocalizaChave({empresa}))
    c.NomeEmpresa = PlanoCampo(gece, "NOME");
  return true;
}

QString TContextoPlano::Formata(const QString& codigo) const {
  return FormataConta(codigo.trimmed(), Mascara, NumGraus, Digitos);
}

int TContextoPlano::Grau(const QString& codigo) const {
  return GrauConta(codigo, ZeroEGrau, Digitos);
}

int TContextoPlano::GrauGravado(const QString& grau, const QString& codigo) const {
  bool ok = false;
  const int g = grau.trimmed().toInt(&ok);
  return ok && g > 0 ? g : Grau(codigo);
}

QString TContextoPlano::Prefixo(const QString& codigo) const {
  const QString limpo = codigo.trimmed();
  const int grau = Grau(limpo);
  QString p;
  for (int i = 1; i <= grau; ++i)
    p += QString::number(ValorSegmentoConta(limpo, i, Digitos))
             .rightJustified(Digitos[i], QLatin1Char('0'));
  return p;
}

QString TContextoPlano::PastaAno() const {
  return DiretorioDados + Empresa + QLatin1Char('/') + Ano + QLatin1Char('/');
}

QString TextoTipoConta(const QString& tipo, bool outros) {
  if (tipo == QLatin1String("S")) return QStringLiteral("Sintética");
  if (tipo == QLatin1String("A")) return QStringLiteral("Analítica");
  return outros ? tipo : QString();
}

bool AbrePlanoContas(TZrTable& t, const TContextoPlano& c) {
  return AbreArquivo(t, QStringLiteral("CGPC"), c.Empresa, c.Ano, {}, false, false, true);
}

bool AbreSeExiste(TZrTable& t, const QString& arquivo, const TContextoPlano& c,
                  const QString& mes) {
  if (!ArquivoAnoExiste(c, arquivo + mes)) return false;
  return AbreArquivo(t, arquivo, c.Empresa, c.Ano, mes, false, false, true);
}

bool ArquivoAnoExiste(const TContextoPlano& c, const QString& nome) {
  return ExisteTabela(c.PastaAno() + nome.toUpper() + QStringLiteral(".DBF"));
}

// ---- table position kept across a look-up ---------------------------------------------------

TPosicaoTabela::TPosicaoTabela(TZrTable& t) : t_(t), indice_(t.IndexName()) {
  if (!t.IsEmpty() && !t.Eof()) marca_ = t.GetBookmark();
}

TPosicaoTabela::~TPosicaoTabela() {
  try {
    if (t_.IndexName() != indice_) t_.SetIndexName(indice_);
    if (!marca_.isEmpty() && t_.BookmarkValid(marca_)) t_.GotoBookmark(marca_);
  } catch (...) {
    // The record went away meanwhile: the table stays where it is.
  }
}

bool LocalizaNoIndice(TZrTable& t, const QString& indice, const QStringList& chave) {
  if (t.IndexName() != indice) t.SetIndexName(indice);
  return t.LocalizaChave(chave);
}

// ---- typing a new account -------------------------------------------------------------------

TCodigoDigitado NormalizaCodigoDigitado(const QString& texto, const TContextoPlano& c) {
  QString codigo = texto;
  codigo.remove(QLatin1Char('.'));
  codigo.replace(QLatin1Char('_'), QLatin1Char(' '));
  while (!codigo.isEmpty() && codigo.back() == QLatin1Char(' ')) codigo.chop(1);
  // A field left blank is no code: rebuilt by levels it would read as account "0".
  if (codigo.isEmpty()) return {};
  if (c.ZerosDireita) {
    // Codes of a chart with zeros on the right are stored at full length, or they would sort
    // apart from their siblings.
    codigo.replace(QLatin1Char(' '), QLatin1Char('0'));
    if (!codigo.isEmpty())
      codigo = codigo.leftJustified(c.Digitos.Soma(c.NumGraus), QLatin1Char('0'));
  }
  TCodigoDigitado d;
  d.grau = GrauConta(codigo, c.ZeroEGrau, c.Digitos);
  if (!c.ZerosDireita) {
    QString r;
    for (int i = 1; i <= d.grau; ++i) {
      QString seg = codigo.mid(c.Digitos.Soma(i - 1), c.Digitos[i]).trimmed();
      r += seg.rightJustified(c.Digitos[i], QLatin1Char('0'));
    }
    codigo = r;
  }
  d.codigo = codigo;
  return d;
}

int ComparaCodigos(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed());
}

TIntervaloCodigos TIntervaloCodigos::Digitado(const QString& ini, const QString& fim,
                                              const TContextoPlano& c) {
  return {NormalizaCodigoDigitado(ini, c).codigo.trimmed(),
          NormalizaCodigoDigitado(fim, c).codigo.trimmed()};
}

bool TIntervaloCodigos::Contem(const QString& codigo) const {
  return (ini.isEmpty() || ComparaCodigos(codigo, ini) >= 0) &&
         (fim.isEmpty() || ComparaCodigos(codigo, fim) <= 0);
}

bool TIntervaloCodigos::InvertidoComoNumeros() const {
  bool a = false, b = false;
  // Unsigned: a code of 19 nines does not fit a signed 64-bit number.
  const qulonglong x = ini.toULongLong(&a), y = fim.toULongLong(&b);
  return a && b && x > y;
}

TTipoProposto TipoProposto(int grau, int numGraus) {
  if (grau == numGraus) return TTipoProposto::Analitica;
  if (grau == numGraus - 1 || grau > 4) return TTipoProposto::Escolha;
  return TTipoProposto::Sintetica;
}

bool ContaNoPlanoPadrao(TZrTable& cgpg, const QString& planoGeral, const QString& conta) {
  if (planoGeral.trimmed().isEmpty() || conta.isEmpty()) return false;
  return LocalizaNoIndice(cgpg, QStringLiteral("CGPGA"), {planoGeral, conta}) &&
         PlanoCampo(cgpg, "CODIGO") == planoGeral.trimmed() && PlanoCampo(cgpg, "CONTA") == conta;
}

TVerificaCodigo VerificaCodigoNovo(const TCodigoDigitado& d, const TContextoPlano& c,
                                   TZrTable& plano, TZrTable* cgpg) {
  TPosicaoTabela volta(plano);
  auto recusa = [](const QString& m, const QString& t) {
    return TVerificaCodigo{TVerificaCodigo::Recusado, m, t};
  };
  const QString invalida = QStringLiteral("Conta Inválida!");
  const QString atencao = QStringLiteral("Atenção!");
  if (d.codigo.trimmed().isEmpty())
    return recusa(QStringLiteral("Código da Conta não foi informado."),
                  QStringLiteral("Atenção !"));
  bool numero = false;
  const qulonglong valor = d.codigo.toULongLong(&numero);
  if ((numero && valor == 0) || d.grau == 0) return recusa(invalida, atencao);
  if (!c.ZeroEGrau)
    for (int i = 1; i <= d.grau; ++i)
      if (ValorSegmentoConta(d.codigo, i, c.Digitos) == 0) return recusa(invalida, atencao);

  TVerificaCodigo resultado;
  QString superior;
  if (d.grau >= 2) {
    superior = ContaSuperior(d.codigo, c.ZerosDireita, c.ZeroEGrau, c.Digitos);
    if (!LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {superior})) {
      const QString falta = QStringLiteral("Não existe Conta Superior à Conta digitada.\r");
      if (c.PlanoGeral.trimmed().isEmpty() || !cgpg)
        return recusa(QStringLiteral("Conta superior não cadastrada !"),
                      QStringLiteral("Informação !"));
      if (!ContaNoPlanoPadrao(*cgpg, c.PlanoGeral, d.codigo))
        return recusa(falta + QStringLiteral("A conta também não existe no plano de contas geral."),
                      atencao);
      resultado = {TVerificaCodigo::SuperiorAusente,
                   falta + QStringLiteral("Deseja importar do cadastro geral ?"),
                   QStringLiteral("Atenção !")};
      superior.clear();  // nothing to test against: it will be imported
    }
  }
  if (LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {d.codigo}))
    return recusa(QStringLiteral("Esta conta já existe.\rDescrição: ") + PlanoCampo(plano, "NOME"),
                  atencao);
  if (!superior.isEmpty() && LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {superior}) &&
      PlanoCampo(plano, "TIPO") == kA)
    return recusa(QStringLiteral("A conta superior à conta digitada é do tipo \"Analítica\" e por "
                                 "isso, não pode ter sub-contas."),
                  QStringLiteral("Atenção !"));
  return resultado;
}

QString ImportaContasSuperiores(const QString& codigo, const TContextoPlano& c, TZrTable& cgpg,
                                TZrTable& plano) {
  dbe::TSyncScope escrita;  // the rows reach the disk together
  QString nome;
  if (ContaNoPlanoPadrao(cgpg, c.PlanoGeral, codigo)) nome = PlanoCampo(cgpg, "NOME");
  if (c.NumGraus <= 1) return nome;
  TPosicaoTabela volta(plano);
  QString atual = codigo;
  for (int grau = c.Grau(atual); grau > 1; grau = c.Grau(atual)) {
    atual = ContaSuperior(atual, c.ZerosDireita, c.ZeroEGrau, c.Digitos);
    if (!ContaNoPlanoPadrao(cgpg, c.PlanoGeral, atual)) continue;
    if (LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {atual})) continue;
    plano.Append();
    plano.FieldByName(QStringLiteral("CODIGO"))->SetAsString(atual);
    plano.FieldByName(QStringLiteral("NOME"))->SetAsString(PlanoCampo(cgpg, "NOME"));
    plano.FieldByName(QStringLiteral("TIPO"))->SetAsString(PlanoCampo(cgpg, "TIPO"));
    plano.FieldByName(QStringLiteral("GRAU"))
        ->SetAsString(QString::number(c.Grau(atual)).rightJustified(2, QLatin1Char('0')));
    plano.Post();
  }
  return nome;
}

// ---- reduced code ---------------------------------------------------------------------------

QString NormalizaAcesso(const QString& acesso) {
  return CodigoDigitado(TTipoCodigo::Acesso, acesso);
}

QString NormalizaAuxiliar(const QString& auxiliar) {
  // Always beside an access here: the chart keeps no auxiliary without one.
  return CodigoReduzidoDigitado(QStringLiteral("0"), auxiliar).auxiliar;
}

namespace {

// Calls f on every row of the access part (CGPCC); f answers false to stop.
void PorAcesso(TZrTable& plano, const QString& acesso,
               const std::function<bool(const QString& codigo, const QString& aux)>& f) {
  TPosicaoTabela volta(plano);
  plano.SetIndexName(QStringLiteral("CGPCC"));
  LocalizaProximo(plano, {acesso});
  for (; !plano.Eof() && PlanoCampo(plano, "ACESSO") == acesso; plano.Next())
    if (!f(PlanoCampo(plano, "CODIGO"), PlanoCampo(plano, "AUXILIAR"))) return;
}

}  // namespace

bool CodigoReduzidoEmUso(TZrTable& plano, const QString& codigo, const QString& acesso,
                         const QString& auxiliar) {
  bool usado = false;
  PorAcesso(plano, acesso, [&](const QString& outro, const QString& aux) {
    usado = outro != codigo && NormalizaAuxiliar(aux) == auxiliar;
    return !usado;
  });
  return usado;
}

QString VerificaCodigoReduzido(TZrTable& plano, const QString& codigo, const QString& acesso,
                               const QString& auxiliar) {
  if (acesso.isEmpty()) return {};
  const QString zeros = QStringLiteral("00000");
  QString motivo;
  PorAcesso(plano, acesso, [&](const QString& outro, const QString& auxDado) {
    if (outro == codigo) return true;
    const QString aux = NormalizaAuxiliar(auxDado);
    if (aux == auxiliar)
      motivo = QStringLiteral("Este Código reduzido já existe, tente outro !");
    else if (aux == zeros || auxiliar == zeros)
      motivo = QStringLiteral("Conflito na utilização do código reduzido !");
    return motivo.isEmpty();
  });
  return motivo;
}
