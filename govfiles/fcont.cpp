// The checks, the closings and the driver of the FCONT file.
#include "govfiles/fcont.h"
#include "core/campos.h"

#include <optional>

#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "govfiles/fcont_interno.h"
#include "govfiles/sped_abertura.h"
#include "govfiles/sped_blocos.h"
#include "govfiles/sped_demonstracoes.h"
#include "govfiles/sped_ecd.h"
#include "govfiles/sped_escrita.h"
#include "govfiles/sped_plano.h"
#include "journal/tabelas.h"

namespace {

const char* const kDocMensalFcont = "99998";
const char* const kDocAnualFcont = "99999";

// The closing of one document in one month's entry file: its rows with the result account on
// either side. The row whose other side is an accumulated account moves the result.
std::optional<TEncerramentoFcont> EncerramentoDoMesFcont(const TParametrosFcont& p,
                                                         const TContasChaveFcont& chaves,
                                                         int mes, const char* documento) {
  TZrTable t;
  if (!sped::AbreSeExiste(t, QStringLiteral("CGLA"), p.Empresa, p.Ano, TextoMes(mes)))
    return std::nullopt;
  t.SetIndexName(QStringLiteral("CGLAE"));
  const QString doc = QString::fromLatin1(documento);
  if (!t.LocalizaChave({doc})) return std::nullopt;
  std::optional<TEncerramentoFcont> r;
  bool temLinhaDoResultado = false;
  for (; !t.Eof() && TextoCampo(t, "DOC") == doc; t.Next()) {
    const QString deb = TextoCampo(t, "DEB"), cred = TextoCampo(t, "CRED");
    if (deb != chaves.Resultado && cred != chaves.Resultado) continue;
    const QString data = sped::Data(t.FieldByName(QStringLiteral("DATA"))->AsDate());
    if (!r) r = TEncerramentoFcont{data, mes, 0, true};
    const QString outro = deb == chaves.Resultado ? cred : deb;
    if (outro == chaves.Lucros || outro == chaves.Prejuizos) {
      r->Data = data;
      r->Centavos = qAbs(Centavos(t.FieldByName(QStringLiteral("VALOR"))->AsFloat()));
      r->Lucro = deb == chaves.Resultado;
      temLinhaDoResultado = true;
    } else if (!temLinhaDoResultado && data > r->Data) {
      r->Data = data;
    }
  }
  return r;
}

}  // namespace

TContasChaveFcont LeContasChaveFcont(const QString& empresa, const QString& ano) {
  TContasChaveFcont c;
  TZrTable cf;
  if (!sped::AbreSeExiste(cf, QStringLiteral("CGCF"), empresa, ano)) return c;
  cf.First();
  if (cf.Eof()) return c;
  c.Lucros = TextoCampo(cf, "CT_LUC_ACU");
  c.Prejuizos = TextoCampo(cf, "CT_PRE_ACU");
  c.Resultado = TextoCampo(cf, "CT_RES_PER");
  return c;
}

std::vector<TEncerramentoFcont> CarregaEncerramentosFcont(const TParametrosFcont& p,
                                                          const TContasChaveFcont& chaves) {
  std::vector<TEncerramentoFcont> v;
  if (chaves.Resultado.isEmpty()) return v;
  if (p.TipoEncerramento == 1) {
    if (auto e = EncerramentoDoMesFcont(p, chaves, p.MesFinal, kDocAnualFcont)) {
      e->Anual = true;
      e->MesInicio = p.MesInicial;
      v.push_back(*e);
      return v;
    }
    if (!EncerramentoDoMesFcont(p, chaves, p.MesFinal, kDocMensalFcont)) return v;
  }
  const bool trimestral = p.TipoEncerramento != 1;
  qint64 resultado = 0;  // signed, profit positive, of the period being gathered
  for (int m = p.MesInicial; m <= p.MesFinal; ++m) {
    const auto e = EncerramentoDoMesFcont(p, chaves, m, kDocMensalFcont);
    if (!e) continue;
    const bool mesmoPeriodo =
        !v.empty() && (!trimestral || (v.back().Mes - 1) / 3 == (m - 1) / 3);
    if (!mesmoPeriodo) {
      v.push_back(*e);
      v.back().MesInicio = v.size() == 1 ? p.MesInicial : v[v.size() - 2].Mes + 1;
      resultado = 0;
    }
    resultado += e->Lucro ? e->Centavos : -e->Centavos;
    v.back().Data = e->Data;
    v.back().Mes = m;
    v.back().Centavos = qAbs(resultado);
    v.back().Lucro = resultado >= 0;
  }
  return v;
}

QString PeriodoM030(bool anual, int mes) {
  if (anual) return QStringLiteral("A00");
  return QStringLiteral("T0") + QString::number(qBound(1, (mes + 2) / 3, 4));
}

TVerificacaoFcont VerificaFcont(const TParametrosFcont& p) {
  TVerificacaoFcont v;
  auto falha = [&v](const QString& msg, const char* titulo, bool erro,
                    TVerificacaoFcont::TCampo campo = TVerificacaoFcont::Nenhum) {
    v.Mensagem = msg;
    v.Titulo = QString::fromUtf8(titulo);
    v.Erro = erro;
    v.Campo = campo;
    return v;
  };
  if (p.TipoEncerramento < 0)
    return falha(QStringLiteral("É necessário especificar o tipo de Encerramento."), "Atenção!",
                 false, TVerificacaoFcont::TipoEncerramento);
  if (p.MesFinal < p.MesInicial)
    return falha(QStringLiteral("Período de Apuração Inválido."), "Erro!", true,
                 TVerificacaoFcont::MesInicial);
  if (p.Retificadora && p.NumeroRecibo.trimmed().isEmpty())
    return falha(QStringLiteral("É necessário especificar o Número do Recibo Anterior."),
                 "Atenção!", false, TVerificacaoFcont::Recibo);
  {
    TZrTable pc;
    if (!sped::AbreSeExiste(pc, QStringLiteral("CGPC"), p.Empresa, p.Ano))
      return falha(QStringLiteral("Não existe plano de contas para esta empresa."), "Atenção!",
                   false);
  }
  {
    TZrTable sc;
    if (!sped::AbreSeExiste(sc, QStringLiteral("CGSC"), p.Empresa, p.Ano))
      return falha(QStringLiteral("Não existe o arquivo de saldo de contas,\rfaça um "
                                  "processamento do movimento da empresa."),
                   "Atenção!", false);
  }
  const TContasChaveFcont chaves = LeContasChaveFcont(p.Empresa, p.Ano);
  if (chaves.Lucros.isEmpty() || chaves.Prejuizos.isEmpty() || chaves.Resultado.isEmpty())
    return falha(QStringLiteral("Preencha os campos Lucros Acumulados, Prejuízos Acumulados e "
                                "Resultados em Configurações\\Contas Chaves."),
                 "Atenção!", false);
  if (CarregaEncerramentosFcont(p, chaves).empty())
    return falha(p.TipoEncerramento == 1
                     ? QStringLiteral("Encerramento Anual não encontrado!! Verifique.")
                     : QStringLiteral("Encerramento Trimestral não encontrado!! Verifique."),
                 "Atenção!", false);
  if (const QString falta = sped::ConfereSignatariosJ930(p.Empresa, 1); !falta.isEmpty())
    return falha(falta, "Atenção!", false);
  return v;
}

bool GeraFcont(const TParametrosFcont& p, const QString& arquivo, const TEventosFcont& eventos,
               QString* erro, QStringList* avisos) {
  if (avisos) avisos->clear();
  sped::TEscritaSped escrita;
  sped::TContextoSped ctx;
  ctx.Empresa = p.Empresa;
  ctx.Ano = p.Ano;
  ctx.MesInicial = p.MesInicial;
  ctx.MesFinal = p.MesFinal;
  ctx.Modo = 1;
  ctx.SituacaoEspecial = p.SituacaoEspecial;
  ctx.GeraReferencial = p.GeraReferencial;
  ctx.GeraDemonstracoes = false;
  ctx.OpcaoLancamentos = p.ExportaLancamentos ? 0 : 1;
  ctx.Escrita = &escrita;
  ctx.ContinuaSemReferencial = eventos.ConfirmaSemReferencial;
  ctx.GeraI051Fcont = &fcont_interno::GeraI051;
  escrita.Progresso = [&](const QString& tipo, qint32 n) {
    if (eventos.Progresso) eventos.Progresso(tipo, n, ctx.MesAtual);
  };
  auto etapa = [&](int e, bool concluida) {
    if (eventos.Etapa) eventos.Etapa(e, concluida);
  };
  // The file cannot be right without the key accounts and a closing: refused, whoever calls.
  if (const TVerificacaoFcont v = VerificaFcont(p); !v.Ok()) {
    if (erro) *erro = v.Mensagem;
    return false;
  }
  if (!escrita.Abre(arquivo)) {
    if (erro) *erro = QStringLiteral("Falha ao criar arquivo, verifique o espaço disponível!");
    return false;
  }
  try {
    const TContasChaveFcont chaves = LeContasChaveFcont(p.Empresa, p.Ano);
    const std::vector<TEncerramentoFcont> encerramentos = CarregaEncerramentosFcont(p, chaves);
    sped::CarregaConfiguracaoSped(ctx);
    // the balances take the same closings as the periods
    ctx.EncerramentoAnual = !encerramentos.empty() && encerramentos.front().Anual;
    if (!sped::GeraRegistro0000(ctx)) {
      escrita.Abandona();
      if (eventos.Aviso && !ctx.Erros.isEmpty() && ctx.Erros.last().startsWith(u"Munic"))
        eventos.Aviso(ctx.Erros.last(), QStringLiteral("Erro"), true);
      return false;
    }
    sped::GeraRegistroI001(ctx);
    sped::GeraPlanoContasI050(ctx);
    etapa(0, false);
    fcont_interno::GeraSaldosI150(ctx, encerramentos);
    if (p.ExportaLancamentos) sped::GeraLancamentosI200(ctx);
    fcont_interno::GeraSaldosI350(ctx, encerramentos);
    escrita.Linha(QStringLiteral("I990"), {QString::number(escrita.TotalBloco(u'I') + 1)});
    etapa(0, true);

    etapa(1, false);
    escrita.Linha(QStringLiteral("J001"), {QStringLiteral("0")});
    sped::GeraSignatariosJ930(ctx);
    escrita.Linha(QStringLiteral("J990"), {QString::number(escrita.TotalBloco(u'J') + 1)});
    etapa(1, true);

    etapa(2, false);
    fcont_interno::GeraBlocoM(ctx, p, encerramentos);
    etapa(2, true);
    escrita.Conclui();
    if (avisos) *avisos = ctx.Avisos;
    return true;
  } catch (const EGeracaoSped& e) {
    escrita.Abandona();
    if (erro) *erro = e.Mensagem();
    return false;
  }
}
