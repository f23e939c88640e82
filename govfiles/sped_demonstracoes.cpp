#include "govfiles/sped_demonstracoes.h"

#include <QStringList>
#include <exception>
#include <set>

#include "core/arquivoslivros.h"
#include "core/campos.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "govfiles/sped_blocos.h"
#include "govfiles/sped_escrita.h"
#include "govfiles/sped_saldos.h"

namespace sped {

namespace {

// The company's row of GECE; false when the register or the company is missing.
bool LocalizaEmpresaDemonstracaoSped(TZrTable& gece, const QString& empresa) {
  return AbreSeExiste(gece, QStringLiteral("GECE"), {}, {}, {}, true) &&
         gece.LocalizaChave({empresa});
}

qint64 SaldoFinalDemonstracaoSped(const TContextoSped& ctx, TZrTable& cgsc, const QString& conta,
                                  int mes, int modo) {
  TSaldoMes s;
  SaldoContaMes(conta, mes, modo, s, ctx.Grupos, cgsc);
  return Centavos(s.SaldoAtual);
}

QString NivelDemonstracaoSped(const TContextoSped& ctx, const QString& conta) {
  return QString::number(GrauConta(conta, ctx.ZeroEGrau, ctx.Digitos));
}

// J100 after the closing entries of the month (the file's reading of the closings).
void GeraBalancoJ100(TContextoSped& ctx, TZrTable& cgsc, const std::vector<TContaPlanoSped>& contas,
                     int mes) {
  for (const TContaPlanoSped& c : contas) {
    const QString tipo = ctx.TipoGrupo(c.Codigo);
    if (tipo != u"1" && tipo != u"2") continue;
    const qint64 saldo =
        SaldoFinalDemonstracaoSped(ctx, cgsc, c.Codigo, mes, ctx.ModoSaldoFinal());
    if (saldo == 0) continue;
    ctx.Escrita->Linha(QStringLiteral("J100"),
                       {c.Codigo, NivelDemonstracaoSped(ctx, c.Codigo), tipo, c.Nome, Valor(saldo),
                        IndicadorDC(tipo, saldo)});
  }
}

// J150 before the closing entries of the month. The result of the period is the revenue
// minus the costs of the top-level accounts of kinds 3 and 4, whatever their codes.
void GeraDemonstracaoJ150(TContextoSped& ctx, TZrTable& cgsc,
                          const std::vector<TContaPlanoSped>& contas, int mes) {
  std::set<QString> topo;
  for (const TContaPlanoSped& c : contas) {
    const QString tipo = ctx.TipoGrupo(c.Codigo);
    if (tipo != u"3" && tipo != u"4") continue;
    // The balance table carries every account up to level 1, listed in the chart or not.
    const QStringList cadeia =
        ContaESuperiores(c.Codigo, ctx.ZerosDireita, ctx.ZeroEGrau, ctx.Digitos);
    topo.insert(cadeia.isEmpty() ? c.Codigo : cadeia.back());
    const qint64 saldo =
        SaldoFinalDemonstracaoSped(ctx, cgsc, c.Codigo, mes, ctx.ModoSaldoAntesDoEncerramento());
    if (saldo == 0) continue;
    ctx.Escrita->Linha(QStringLiteral("J150"),
                       {c.Codigo, NivelDemonstracaoSped(ctx, c.Codigo), c.Nome, Valor(saldo),
                        IndicadorJ150(tipo, c.Tipo == u"A", saldo)});
  }
  qint64 resultado = 0;
  for (const QString& conta : topo) {
    const qint64 saldo =
        SaldoFinalDemonstracaoSped(ctx, cgsc, conta, mes, ctx.ModoSaldoAntesDoEncerramento());
    resultado += ctx.TipoGrupo(conta) == u"3" ? saldo : -saldo;
  }
  ctx.Escrita->Linha(
      QStringLiteral("J150"),
      {QStringLiteral("5119900000"), QStringLiteral("1"), QStringLiteral("RESULTADO DO PERIODO"),
       Valor(resultado), resultado < 0 ? QStringLiteral("N") : QStringLiteral("P")});
}

}  // namespace

QDate InicioPeriodoJ005(bool primeiro, int mesInicial, int ano, const QDate& encerramentoAnterior) {
  if (primeiro) return QDate(ano, mesInicial, 1);
  return encerramentoAnterior.isValid() ? encerramentoAnterior.addDays(1) : QDate();
}

QString IndicadorJ150(const QString& tipoGrupo, bool analitica, qint64 saldoCentavos) {
  const bool positivo = saldoCentavos >= 0;
  // Revenue on its natural side, or a cost against it, adds to the result.
  const bool aumenta = tipoGrupo == u"3" ? positivo : !positivo;
  if (analitica) return aumenta ? QStringLiteral("R") : QStringLiteral("D");
  return aumenta ? QStringLiteral("P") : QStringLiteral("N");
}

QDate DataSped(const QString& ddmmyyyy) {
  if (ddmmyyyy.size() != 8) return {};
  return QDate::fromString(ddmmyyyy, QStringLiteral("ddMMyyyy"));
}

void GeraRegistroJ001(TContextoSped& ctx) {
  ctx.Escrita->Linha(QStringLiteral("J001"), {QStringLiteral("0")});
}

void GeraDemonstracoesJ005(TContextoSped& ctx) {
  if (ctx.Encerramentos.empty()) return;
  try {
    TZrTable cgsc;
    std::vector<TContaPlanoSped> contas;
    if (ctx.GeraDemonstracoes) {
      AbreObrigatoria(cgsc, QString::fromLatin1(CGSC::Arquivo), ctx.Empresa, ctx.Ano, {}, false,
                      QStringLiteral("Não existe o arquivo de saldo de contas,\rfaça um "
                                     "processamento do movimento da empresa."));
      contas = LePlanoSped(ctx);
    }
    QDate anterior;
    for (std::size_t i = 0; i < ctx.Encerramentos.size(); ++i) {
      const TEncerramentoSped& e = ctx.Encerramentos[i];
      const QDate fim = DataSped(e.Data);
      const QDate inicio = InicioPeriodoJ005(i == 0, ctx.MesInicial, ctx.AnoInt(), anterior);
      if (!fim.isValid() || !inicio.isValid() || inicio > fim || fim.year() != ctx.AnoInt())
        throw EGeracaoSped(
            QStringLiteral("Período inválido para as demonstrações do encerramento de %1.")
                .arg(e.Data));
      ctx.Escrita->Linha(QStringLiteral("J005"),
                         {Data(inicio), e.Data, QStringLiteral("1"), QString()});
      if (ctx.GeraDemonstracoes) {
        GeraBalancoJ100(ctx, cgsc, contas, e.Mes);
        GeraDemonstracaoJ150(ctx, cgsc, contas, e.Mes);
      }
      anterior = fim;
    }
  } catch (const EGeracaoSped&) {
    throw;
  } catch (const std::exception& erro) {
    throw EGeracaoSped(QStringLiteral("Falha ao gerar as demonstrações contábeis (J005): ") +
                       QString::fromLocal8Bit(erro.what()));
  }
}

void GeraRegistroJ900(TContextoSped& ctx) {
  TZrTable gece;
  const QString nome =
      LocalizaEmpresaDemonstracaoSped(gece, ctx.Empresa) ? TextoCampo(gece, "NOME") : QString();
  // The writer puts the file's line total into QTD_LIN when it concludes (a second mark of
  // the same type is harmless).
  ctx.Escrita->DefineCampoTotalLinhas(QStringLiteral("J900"), 6);
  ctx.Escrita->Linha(QStringLiteral("J900"),
                     {QStringLiteral("TERMO DE ENCERRAMENTO"), ctx.NumeroLivro, ctx.NaturezaLivro,
                      nome, QStringLiteral("0"), DataInicioMes(ctx.MesInicial, ctx.AnoInt()),
                      DataFimMes(ctx.MesFinal, ctx.AnoInt())});
}

namespace {

// The J930 lines the registers give, and what keeps a signatory out.
struct TSignatariosJ930 {
  QList<QStringList> Linhas;
  QStringList Faltas;
};

TSignatariosJ930 LeSignatariosJ930(const QString& empresa, bool fcont) {
  TSignatariosJ930 r;
  TZrTable gece;
  if (!LocalizaEmpresaDemonstracaoSped(gece, empresa)) {
    r.Faltas << QStringLiteral("a empresa %1 não está no cadastro de empresas.").arg(empresa);
    return r;
  }
  const QString contador = TextoCampo(gece, "CONTADOR");
  TZrTable gesr;
  const bool temResponsaveis = AbreSeExiste(gesr, QStringLiteral("GESR"), {}, {}, {}, true);
  auto nomeDocumento = [&]() -> std::pair<QString, QString> {
    if (!fcont && TextoCampo(gesr, "TIPO_DOC") == u"0")
      return {TextoCampo(gesr, "CONTATO"), TextoCampo(gesr, "CPF_CONTAT")};
    // the register's short name is cut to 30 characters: a signatory signs with the full one
    const QString completo = TextoCampo(gesr, "NOMECOMP");
    return {completo.isEmpty() ? TextoCampo(gesr, "NOME") : completo, TextoCampo(gesr, "NUM_DOC")};
  };
  // A signatory lacking a field the record requires is listed, not taken.
  auto assina = [&](const QString& quem, const QString& qualificacao, const QString& codigo,
                    bool contabilista) {
    const auto [nome, documento] = nomeDocumento();
    const QString crc = TextoCampo(gesr, "CRC");
    QStringList falta;
    if (nome.isEmpty()) falta << QStringLiteral("nome");
    if (documento.isEmpty()) falta << QStringLiteral("CPF");
    if (qualificacao.isEmpty()) falta << QStringLiteral("qualificação");
    if (contabilista && crc.isEmpty()) falta << QStringLiteral("CRC");
    if (!falta.isEmpty()) {
      r.Faltas << QStringLiteral("%1 sem %2.").arg(quem, falta.join(QStringLiteral(", ")));
      return false;
    }
    r.Linhas << QStringList{nome, documento, qualificacao, codigo, crc};
    return true;
  };
  int socios = 0;
  TZrTable cgso;
  if (temResponsaveis && AbreSeExiste(cgso, QStringLiteral("CGSO"), empresa, {}, {}, false)) {
    for (cgso.First(); !cgso.Eof(); cgso.Next()) {
      // a partner without a signatory code does not sign the book
      const QString qualificacao = TextoCampo(cgso, "QUALSPED");
      if (!(qualificacao > QStringLiteral("000"))) continue;
      const QString codigo = TextoCampo(cgso, "CODIGO");
      if (!gesr.LocalizaChave({codigo})) {
        r.Faltas << QStringLiteral("o sócio %1 não está no cadastro de responsáveis.").arg(codigo);
        continue;
      }
      socios += assina(QStringLiteral("O sócio %1").arg(codigo), TextoCampo(cgso, "IDQUALSPED"),
                       qualificacao, false);
    }
  }
  if (socios == 0 && !fcont)
    r.Faltas << QStringLiteral("nenhum sócio com qualificação SPED no cadastro de sócios da empresa.");
  // The accountant's line is written after the partners'.
  // the company's window keeps "0000" for no accountant
  if (QString(contador).remove(QLatin1Char('0')).isEmpty())
    r.Faltas << QStringLiteral("o contabilista não está informado no cadastro da empresa.");
  else if (!temResponsaveis || !gesr.LocalizaChave({contador}))
    r.Faltas << QStringLiteral("o contabilista %1 não está no cadastro de responsáveis.").arg(contador);
  else
    assina(QStringLiteral("O contabilista %1").arg(contador), QStringLiteral("CONTADOR"),
           QStringLiteral("900"), true);
  return r;
}

QString RecusaSignatariosJ930(const QStringList& faltas) {
  return ListaAvisoSped(
             QStringLiteral("Signatários da escrituração (registro J930) que faltam; complete o "
                            "cadastro da empresa, dos sócios e dos responsáveis:"),
             faltas) +
         QStringLiteral("\r\rO arquivo não foi gerado.");
}

}  // namespace

QString ConfereSignatariosJ930(const QString& empresa, int modo) {
  const TSignatariosJ930 s = LeSignatariosJ930(empresa, modo == 1);
  return s.Faltas.isEmpty() ? QString() : RecusaSignatariosJ930(s.Faltas);
}

void GeraSignatariosJ930(TContextoSped& ctx) {
  // Checked before the file was opened; a register another station changed since still
  // refuses the file rather than leave a signatory out of it.
  const TSignatariosJ930 s = LeSignatariosJ930(ctx.Empresa, ctx.Modo == 1);
  if (!s.Faltas.isEmpty()) throw EGeracaoSped(RecusaSignatariosJ930(s.Faltas));
  for (const QStringList& linha : s.Linhas) ctx.Escrita->Linha(QStringLiteral("J930"), linha);
}

void GeraRegistroJ990(TContextoSped& ctx) {
  ctx.Escrita->Linha(QStringLiteral("J990"),
                     {QString::number(ctx.Escrita->TotalBloco(QLatin1Char('J')) + 1)});
}

}  // namespace sped
