#include "govfiles/sped_ecd.h"

#include "core/contas.h"
#include "core/estruturas.h"
#include "core/zrtable.h"
#include "govfiles/manad_sinco_interno.h"
#include "govfiles/sped_abertura.h"
#include "govfiles/sped_blocos.h"
#include "govfiles/sped_demonstracoes.h"
#include "govfiles/sped_escrita.h"
#include "govfiles/sped_plano.h"

namespace sped {

namespace {

// The progress text of a record type, as the dialog shows it.
QString TextoProgressoSped(const TContextoSped& ctx, const QString& tipo) {
  if (tipo == u"I150" || tipo == u"I155")
    return QStringLiteral("Lendo o mês de ") + ctx.MesAtual + QStringLiteral(" do Registro I150 e I155...");
  if (tipo == u"I200" || tipo == u"I250")
    return QStringLiteral("Lendo o mês de ") + ctx.MesAtual + QStringLiteral(" do Registro I200 e I250...");
  return QStringLiteral("Lendo o Registro ") + tipo + QStringLiteral("...");
}

}  // namespace

bool ExisteTabelaSped(const QString& arquivo, const QString& empresa, const QString& ano) {
  TZrTable t;
  return gov::ExisteTabela(t, arquivo, empresa, ano);
}

TRecusaSped ValidaGeracaoSped(const TContextoSped& ctx) {
  TRecusaSped r;
  if (ctx.MesFinal < ctx.MesInicial) {
    r = {QStringLiteral("Período de Apuração Inválido."), QStringLiteral("Erro!"), true,
         TRecusaSped::MesInicial};
  } else if (!ExisteTabelaSped(QStringLiteral("CGPC"), ctx.Empresa, ctx.Ano)) {
    r = {QStringLiteral("Não existe plano de contas para esta empresa."),
         QStringLiteral("Atenção!"), false, TRecusaSped::Nenhum};
  } else if (!ExisteTabelaSped(QStringLiteral("CGSC"), ctx.Empresa, ctx.Ano)) {
    r = {QStringLiteral("Não existe o arquivo de saldo de contas,\rfaça um processamento do "
                        "movimento da empresa."),
         QStringLiteral("Atenção!"), false, TRecusaSped::Nenhum};
  } else if (ctx.NumeroLivro.trimmed().isEmpty() || ctx.NumeroLivro.trimmed().toInt() == 0) {
    r = {QStringLiteral("É necessário especificar o Número do Livro."), QStringLiteral("Erro"),
         false, TRecusaSped::NumeroLivro};
  } else if (const QString falta = ConfereSignatariosJ930(ctx.Empresa, ctx.Modo);
             !falta.isEmpty()) {
    r = {falta, QStringLiteral("Atenção!"), false, TRecusaSped::Nenhum};
  }
  return r;
}

void CarregaConfiguracaoSped(TContextoSped& ctx) {
  TZrTable cgcf;
  const QString falta = QStringLiteral("Não existe a configuração do plano de contas para esta empresa.");
  AbreObrigatoria(cgcf, QStringLiteral("CGCF"), ctx.Empresa, ctx.Ano, {}, false, falta);
  cgcf.First();
  if (cgcf.Eof()) throw EGeracaoSped(falta);
  auto texto = [&](const QString& campo) {
    const TField* f = cgcf.FindField(campo);
    return f ? f->AsString().trimmed() : QString();
  };
  ctx.ZerosDireita = LeZerosDireita(texto(QStringLiteral("ZEROSDIR")));
  ctx.ZeroEGrau = LeZeroEGrau(texto(QStringLiteral("ZEROEGRAU")));
  ctx.Digitos = TDigitosGrau{};
  for (int g = 1; g <= kMaxGrausConta; ++g)
    ctx.Digitos[g] = texto(QStringLiteral("DIG_G%1").arg(g)).toInt();
  for (int i = 1; i <= 9; ++i) {
    const QString t = texto(QStringLiteral("CODGRP%1").arg(i));
    ctx.Grupos[i] = t.isEmpty() ? QStringLiteral("0") : t.left(1);
  }
  if (ctx.Digitos.NumGraus() == 0) throw EGeracaoSped(falta);
  // A period that ends with the year's annual closing reports that closing, and the
  // monthly ones the year may also hold stay out (the two readings never mix).
  ctx.EncerramentoAnual =
      ctx.MesFinal == 12 && manadsinco::EncerramentosDoAno(ctx.Empresa, ctx.Ano).Anual;
}

bool GeraArquivoSped(TContextoSped& ctx, const QString& arquivo, QString& erro,
                     const TAvisoEtapa& etapas) {
  auto aviso = [&](int e, TEstadoEtapa estado) {
    if (etapas) etapas(e, estado);
  };
  // A book its signatories cannot sign is refused before anything is written.
  if (const QString falta = ConfereSignatariosJ930(ctx.Empresa, ctx.Modo); !falta.isEmpty()) {
    erro = falta;
    return false;
  }
  bool falhou = true;
  TEscritaSped escrita;
  if (!escrita.Abre(arquivo)) {
    erro = QStringLiteral("Falha ao criar arquivo, verifique o espaço disponível!");
    return false;
  }
  ctx.Escrita = &escrita;
  ctx.Erros.clear();
  ctx.Avisos.clear();
  ctx.Encerramentos.clear();
  QString ultimoTipo;
  if (ctx.Progresso)
    escrita.Progresso = [&](const QString& tipo, qint32 n) {
      // the text changes with the type; the count only now and then keeps the window alive
      if (tipo != ultimoTipo || (n & 255) == 0) {
        ultimoTipo = tipo;
        ctx.Progresso(TextoProgressoSped(ctx, tipo));
      }
    };
  try {
    CarregaConfiguracaoSped(ctx);
    aviso(0, TEstadoEtapa::Trabalhando);
    if (!GeraRegistro0000(ctx)) throw EGeracaoSped(ctx.Erros.join(QLatin1Char('\r')));
    GeraRegistro0001(ctx);
    GeraRegistro0007(ctx);
    GeraRegistro0990(ctx);
    aviso(0, TEstadoEtapa::Concluida);

    aviso(1, TEstadoEtapa::Trabalhando);
    GeraRegistroI001(ctx);
    GeraRegistroI010(ctx);
    GeraRegistroI030(ctx);
    GeraPlanoContasI050(ctx);
    GeraSaldosI150(ctx);
    GeraLancamentosI200(ctx);
    GeraSaldosI350(ctx);
    GeraRegistroI990(ctx);
    if (escrita.Quantidade(QStringLiteral("I155")) == 0)
      throw EGeracaoSped(QStringLiteral("Não há saldos de contas no período (registro I155): "
                                        "faça um processamento do movimento da empresa."));
    aviso(1, TEstadoEtapa::Concluida);

    aviso(2, TEstadoEtapa::Trabalhando);
    GeraRegistroJ001(ctx);
    GeraDemonstracoesJ005(ctx);
    escrita.DefineCampoTotalLinhas(QStringLiteral("J900"), 6);
    GeraRegistroJ900(ctx);
    GeraSignatariosJ930(ctx);
    GeraRegistroJ990(ctx);
    aviso(2, TEstadoEtapa::Concluida);

    aviso(3, TEstadoEtapa::Trabalhando);
    escrita.GeraBloco9();
    escrita.Conclui();
    falhou = false;
    aviso(3, TEstadoEtapa::Concluida);
  } catch (const EGeracaoSped& e) {
    escrita.Abandona();
    erro = e.Mensagem();
  } catch (const std::exception& e) {
    escrita.Abandona();
    erro = QString::fromUtf8(e.what());
  }
  ctx.Escrita = nullptr;
  if (falhou) {
    for (int i = 0; i < 4; ++i) aviso(i, TEstadoEtapa::Falhou);
    return false;
  }
  return true;
}

}  // namespace sped
