// The closing's files and the rows of one closing entry, each step registered for undoing.
#include <QVariantList>
#include <memory>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "journal/saldos.h"
#include "journal/encerramento_interno.h"
#include "journal/lancamento.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"

using namespace encerramento_interno;

namespace {

const QString kTextoPadrao = QStringLiteral("TRANSFERENCIA PARA RESULTADOS DO PERIODO");

void EncerramentoPasso(int n, const QString& lanc) {
  if (EncerramentoAntesDoPasso) EncerramentoAntesDoPasso(n, lanc);
}

void Registra(TDesfazer& desfazer, int passo, const QString& lanc, std::function<void()> f) {
  desfazer.Registra([passo, lanc, f = std::move(f)] {
    EncerramentoPasso(-passo, lanc);
    f();
  });
}

// Deletes the live row with the key on the table's current tag (nothing when it is gone).
void ApagaChave(TZrTable& t, const char* tag, const QVariantList& chave) {
  t.SetIndexName(QString::fromLatin1(tag));
  if (LocalizaVivo(t, chave)) t.Delete();
}

}  // namespace

TEncerramento::TDados::TDados(const TParametrosEncerramento& parametros)
    : p(parametros), c(TContextoMes::DaEmpresa(p.Empresa, p.Ano, p.Mes())) {
  CarregaGruposConta(p.Empresa, p.Ano, grupos);
}

void TEncerramento::TDados::AbreSaldos() {
  if (!cgsc.Active() && !::AbreSaldos(cgsc, p.Empresa, p.Ano))
    throw EEncerramento(QStringLiteral("A tabela de saldos CGSC não pôde ser aberta."));
}

void TEncerramento::TDados::LeHistorico() {
  TZrTable cf;
  if (AbreArquivo(cf, QStringLiteral("CGCF"), p.Empresa, p.Ano, {}, false, false, true) &&
      !cf.IsEmpty()) {
    cf.First();
    codHist = TextoCampo(cf, "HISTENC");
  }
  if (codHist.isEmpty()) codHist = QStringLiteral("00000");
  textoHist = kTextoPadrao;
  if (codHist == QLatin1String("00000")) return;
  TZrTable hp;
  if (AbreArquivo(hp, QStringLiteral("CGHP"), EmpresaDosHistoricos(p.Empresa), {}, {}, false, false,
                  true) &&
      LocalizaVivo(hp, {codHist}))
    textoHist = TextoCampo(hp, "NOME");
}

void TEncerramento::TDados::AbreMesExclusivo() {
  struct {
    TZrTable* t;
    const char* arquivo;
  } const arquivos[] = {{&cgla, CGLA::Arquivo}, {&cgls, CGLS::Arquivo}, {&cgmm, CGMM::Arquivo}};
  for (const auto& a : arquivos) {
    const QString nome = QString::fromLatin1(a.arquivo) + TextoMes(p.Mes());
    try {
      a.t->Close();
      a.t->SetExclusive(true);
      if (AbreArquivoMes(*a.t, QString::fromLatin1(a.arquivo), p.Empresa, p.Ano, p.Mes())) continue;
    } catch (const dbe::EDbeError& e) {
      if (e.kind() != dbe::TDbeErrorKind::TableBusy && e.kind() != dbe::TDbeErrorKind::NeedExclusive)
        throw;
    }
    for (const auto& b : arquivos) b.t->Close();
    const QString primeira =
        a.t == &cgla ? QStringLiteral("A tabela de lançamentos do mês de encerramneto não pode ser "
                                      "aberta em modo exclusivo!")
                     : QStringLiteral("A tabela %1 do mês de encerramento não pode ser aberta em "
                                      "modo exclusivo!")
                           .arg(nome);
    throw EEncerramento(primeira +
                        QStringLiteral("\rA tabela %1 está em uso em outra janela ou estação.").arg(nome));
  }
}

std::vector<TContaEncerrar> TEncerramento::TDados::ContasAEncerrar() {
  std::vector<TContaEncerrar> v;
  TZrTable pc;
  if (!AbreArquivo(pc, QStringLiteral("CGPC"), p.Empresa, p.Ano, {}, false, false, true)) return v;
  pc.SetIndexName(QStringLiteral("CGPCA"));
  for (pc.First(); !pc.Eof(); pc.Next()) {
    const QString codigo = TextoCampo(pc, "CODIGO");
    if (pc.IsDeleted() || codigo.isEmpty() || codigo == p.Resultado ||
        TextoCampo(pc, "TIPO") != QLatin1String("A") || !codigo[0].isDigit())
      continue;
    const QString k = grupos[codigo[0].digitValue()].trimmed();
    if (k == QLatin1String("3") || k == QLatin1String("4") || k == QLatin1String("5"))
      v.push_back({codigo, k == QLatin1String("3")});
  }
  return v;
}

QString TEncerramento::TDados::RotuloConta(const QString& conta) {
  QString nome;
  TZrTable pc;
  if (AbreArquivo(pc, QStringLiteral("CGPC"), p.Empresa, p.Ano, {}, false, false, true) &&
      LocalizaVivo(pc, {conta}))
    nome = TextoCampo(pc, "NOME");
  return FormataConta(conta, c.Mascara, c.NumGraus, c.Digitos) + QStringLiteral("  -  ") + nome;
}

TLancamentoEncerramento TEncerramento::TDados::Posta(const QString& deb, const QString& cred,
                                                     qint64 centavos, TDesfazer& desfazer) {
  TLancamento l;
  l.DOC = p.Documento();
  l.DATA = p.Data;
  l.DEB = deb;
  l.CRED = cred;
  l.VALOR = Reais(centavos);
  l.CODHIST = codHist;
  l.HIST = codHist == QLatin1String("00000") ? textoHist : QString();
  const QString mm = TextoMes(p.Mes());
  const QString tipo = p.Tipo();

  // 1: the entry first, under a free number; nothing else of it exists yet, so a taken
  // number costs nothing but the next one
  cgla.SetIndexName(QString::fromLatin1(CGLA::TagLanc));
  for (;; ++numero) {
    if (numero > 99999)
      throw EEncerramento(QStringLiteral("Os números de lançamento do mês acabaram."));
    l.LANC = NumeroLancamento(numero);
    cgla.Append();
    l.GravaNoRegistro(cgla);
    try {
      EncerramentoPasso(1, l.LANC);
      cgla.Post();
      break;
    } catch (const dbe::EDbeError& e) {
      cgla.Cancel();
      if (e.kind() != dbe::TDbeErrorKind::KeyViolation) throw;
    } catch (...) {
      cgla.Cancel();
      throw;
    }
  }
  ++numero;
  const QString lanc = l.LANC;
  Registra(desfazer, 1, lanc, [this, lanc] { ApagaChave(cgla, CGLA::TagLanc, {lanc}); });

  // 2: balances of both accounts and their superiors
  EncerramentoPasso(2, lanc);
  for (const auto& [conta, campo] : {std::pair{deb, CGSC::DEBITO}, std::pair{cred, CGSC::CREDITO}})
    for (const QString& s : ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos)) {
      const QString nome = QString::fromLatin1(campo);
      SomaSaldoLinha(cgsc, nome, s, mm, tipo, centavos);
      Registra(desfazer, 2, lanc, [this, nome, s, mm, tipo, centavos] {
        RetiraSaldoLinha(cgsc, nome, s, mm, tipo, centavos);
      });
    }

  // 3: the document's totals
  EncerramentoPasso(3, lanc);
  cgls.SetIndexName(QString::fromLatin1(CGLS::TagCodigo));
  if (LocalizaVivo(cgls, {l.DOC})) {
    cgls.Edit();
    for (const char* f : {CGLS::SOMAVALCAL, CGLS::SOMAVALDEB, CGLS::SOMAVALCRE})
      SomaCentavos(cgls, f, centavos);
    PostaOuCancela(cgls);
    Registra(desfazer, 3, lanc, [this, doc = l.DOC, centavos] {
      cgls.SetIndexName(QString::fromLatin1(CGLS::TagCodigo));
      if (!LocalizaVivo(cgls, {doc})) return;
      cgls.Edit();
      for (const char* f : {CGLS::SOMAVALCAL, CGLS::SOMAVALDEB, CGLS::SOMAVALCRE})
        SomaCentavos(cgls, f, -centavos);
      PostaOuCancela(cgls);
    });
  } else {
    cgls.Append();
    AplicaValores(cgls, {l.DOC, 0.0, l.VALOR, l.VALOR, l.VALOR, QString::fromLatin1(CGLS::PartidaSimples)});
    PostaOuCancela(cgls);
    Registra(desfazer, 3, lanc,
             [this, doc = l.DOC] { ApagaChave(cgls, CGLS::TagCodigo, {doc}); });
  }

  // 4: the two movement rows, written over any left under the number
  EncerramentoPasso(4, lanc);
  cgmm.SetIndexName(QString::fromLatin1(CGMM::TagLancDC));
  for (const char* dc : {CGMM::LadoDebito, CGMM::LadoCredito}) {
    const bool debito = QLatin1String(dc) == QLatin1String(CGMM::LadoDebito);
    const QVariantList novos{lanc, l.DATA, debito ? deb : cred, debito ? cred : deb,
                             l.DOC, textoHist, l.VALOR, QString::fromLatin1(dc)};
    if (LocalizaVivo(cgmm, {lanc, QString::fromLatin1(dc)})) {
      const QVariantList antigos = ValoresDoRegistro(cgmm);
      cgmm.Edit();
      AplicaValores(cgmm, novos);
      PostaOuCancela(cgmm);
      Registra(desfazer, 4, lanc, [this, lanc, dc, antigos] {
        cgmm.SetIndexName(QString::fromLatin1(CGMM::TagLancDC));
        if (!LocalizaVivo(cgmm, {lanc, QString::fromLatin1(dc)})) return;
        cgmm.Edit();
        AplicaValores(cgmm, antigos);
        PostaOuCancela(cgmm);
      });
    } else {
      cgmm.Append();
      AplicaValores(cgmm, novos);
      PostaOuCancela(cgmm);
      Registra(desfazer, 4, lanc, [this, lanc, dc] {
        ApagaChave(cgmm, CGMM::TagLancDC, {lanc, QString::fromLatin1(dc)});
      });
    }
  }
  return {lanc, deb, cred, centavos};
}

void TEncerramento::TDados::CancelaPendentes() {
  for (TZrTable* t : {&cgla, &cgls, &cgmm, &cgsc}) {
    try {
      if (t->Active() && t->State() != dsBrowse) t->Cancel();
    } catch (...) {
    }
  }
}
