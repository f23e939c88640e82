#include "livros/listas_rel.h"

#include <QFileInfo>
#include <algorithm>

#include "core/campos.h"
#include "core/dmmain.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "registers/centros.h"
#include "registers/plano.h"
#include "registers/planolistagens.h"
#include "registers/planorel.h"
#include "livros/custprevconfig.h"

namespace {

QString PastaListas(const TEmpresaLista& e) {
  return DiretorioDados + e.Empresa + QLatin1Char('/') + e.Ano + QLatin1Char('/');
}

QStringList CabecalhoListas(const TEmpresaLista& e) {
  return {QStringLiteral("EMPRESA: ") + e.Empresa + QStringLiteral(" - ") + e.Nome,
          TZrEmpresa().LinhaDocumentos(e.Empresa, true, true, true)};
}

// Widths of the account lines under a centre, in characters.
constexpr int kListasConta = 24, kListasNome = 32, kListasRecuo = 4;

}  // namespace

// ---- cost centres ---------------------------------------------------------------------------

std::shared_ptr<TListagem> ListagemCentrosCusto(const TEmpresaLista& e, const TOpcoesListaCentros& o) {
  auto l = std::make_shared<TListagem>();
  l->titulo = QStringLiteral("RELATORIO CADASTRAL DE CENTRO DE CUSTOS");
  l->esquerda = QStringLiteral("DATA: ") + o.Data.toString(QStringLiteral("dd/MM/yyyy"));
  l->rotuloPagina = QStringLiteral("PAGINA: ");
  l->cabecalho = CabecalhoListas(e);
  l->colunas = {{QStringLiteral("CODIGO"), 6}, {QStringLiteral("NOME"), 30}};

  const QString pasta = PastaListas(e);
  dbe::TQuery cc;
  cc.SetDatabaseName(pasta);
  cc.SetSQL({QStringLiteral("SELECT * FROM CGCC"), QStringLiteral("WHERE"),
             QStringLiteral("CODIGO >= :CodIni AND CODIGO <= :CodFim"), QStringLiteral("ORDER BY"),
             o.PorNome ? QStringLiteral("NOME  ") : QStringLiteral("CODIGO")});
  cc.ParamByName(QStringLiteral("CodIni")).SetAsString(o.CodIni);
  cc.ParamByName(QStringLiteral("CodFim")).SetAsString(o.CodFim);
  cc.Open();

  // The accounts need the shares and the chart; a year without shares has none to list.
  const bool contas = o.ComContas && ExisteTabela(pasta + QStringLiteral("CGRC.DBF")) &&
                      ExisteTabela(pasta + QStringLiteral("CGPC.DBF"));
  dbe::TQuery qryContas;
  if (contas) {
    qryContas.SetDatabaseName(pasta);
    qryContas.SetSQL({QStringLiteral("SELECT"), QStringLiteral("T1.CONTA, T1.PERC, T2.NOME"),
                      QStringLiteral("FROM"), QStringLiteral("CGRC AS T1, CGPC AS T2"),
                      QStringLiteral("WHERE"), QStringLiteral("T1.CONTA = T2.CODIGO"),
                      QStringLiteral("AND"), QStringLiteral("T1.COD_CUSTO = :CODIGO"),
                      QStringLiteral("ORDER BY"), QStringLiteral("T1.CONTA")});
  }
  for (cc.First(); !cc.Eof(); cc.Next()) {
    TLinhaListagem linha;
    const QString codigo = TextoCampo(cc, "CODIGO");
    linha.textos = {codigo, TextoCampo(cc, "NOME")};
    if (o.ComContas) {
      if (contas) {
        qryContas.Close();
        qryContas.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
        qryContas.Open();
        for (qryContas.First(); !qryContas.Eof(); qryContas.Next()) {
          const QString conta = TextoCampo(qryContas, "CONTA");
          const QString formatada =
              e.Mascara.isEmpty() || conta.isEmpty() ? conta : ApplyEditMask(e.Mascara, conta);
          linha.sub
              << formatada.leftJustified(kListasConta, QLatin1Char(' ')) +
                     TextoCampo(qryContas, "NOME").leftJustified(kListasNome, QLatin1Char(' ')) +
                     TextoPercentual(qryContas.FieldByName(QStringLiteral("PERC"))->AsFloat()) +
                     QLatin1Char('%');
        }
      }
      if (linha.sub.isEmpty()) continue;
    }
    l->linhas.push_back(linha);
  }
  return l;
}

std::unique_ptr<TReport> MontaListagemCentros(const std::shared_ptr<TListagem>& l, bool comContas) {
  std::unique_ptr<TReport> r = MontaListagem(l);
  TRBand* titulos = r->FindBand(QStringLiteral("bndTitulos"));
  if (!comContas || !titulos) return r;
  // A second line of captions over the accounts, the rule under it.
  const int linha = titulos->Height / 2;
  const int caractere = std::max(1, r->TextWidth(r->Font, QString(100, QLatin1Char('M'))) / 100);
  const std::pair<const char*, int> rotulos[] = {
      {"CONTA", kListasRecuo},
      {"DESCRIÇÃO", kListasRecuo + kListasConta},
      {"PERCENTUAL", kListasRecuo + kListasConta + kListasNome}};
  int i = 0;
  for (const auto& [texto, coluna] : rotulos) {
    auto* t = titulos->Add<TRLabel>(QStringLiteral("lblContas%1").arg(i++));
    t->Caption = QString::fromUtf8(texto);
    // The sub-detail's text starts at the listing's own indent, its columns in characters.
    t->Left = kListasRecuo * 19 + (coluna - kListasRecuo) * caractere;
    t->Top = linha;
    t->Width = 12 * caractere;
    t->Height = linha;
  }
  if (TRPrintable* regra = titulos->FindItem(QStringLiteral("rlbLinha"))) regra->Top = 2 * linha;
  titulos->Height = 3 * linha;
  return r;
}

// ---- chart of accounts ----------------------------------------------------------------------

int PrimeiraFolhaPlano(const TOpcoesListaPlano& o) {
  const int n = std::max(o.Numero, 0);
  if (o.SequenciaDiario) return n + 1;
  return std::max(n, 1);
}

std::shared_ptr<TListagem> ListagemPlano(const TEmpresaLista& e, const TOpcoesListaPlano& o) {
  TContextoPlano c;
  if (!TContextoPlano::DaConfiguracao(e.Empresa, e.Ano, c)) return nullptr;
  c.NomeEmpresa = e.Nome;
  TZrTable plano, cgrc, cgcc;
  if (!AbrePlanoContas(plano, c)) return nullptr;
  const bool centros = AbreSeExiste(cgrc, QStringLiteral("CGRC"), c) &&
                       AbreSeExiste(cgcc, QStringLiteral("CGCC"), c);
  TOpcoesPlanoRel p;
  p.contaInicial = o.ContaIni;
  p.contaFinal = o.ContaFim;
  p.data = o.Data;
  p.somenteComCentros = o.SomenteCentros;
  p.saltoPorGrupo = o.Salto;
  p.sped = o.Sped;
  p.paginaInicial = PrimeiraFolhaPlano(o) - 1;
  // The typed codes never reach an SQL text: the chart is walked on its code tag.
  std::shared_ptr<TListagem> l = ListagemPlanoGeral(c, plano, centros ? &cgrc : nullptr,
                                                    centros ? &cgcc : nullptr, p);
  l->cabecalho = CabecalhoListas(e);
  return l;
}

std::unique_ptr<TReport> MontaListagemPlano(const std::shared_ptr<TListagem>& l,
                                            const TEmpresaLista& e, bool sequenciaDiario) {
  std::unique_ptr<TReport> r = MontaListagem(l);
  if (!sequenciaDiario) return r;
  const QString empresa = e.Empresa;
  r->AfterPrint = [l, empresa](TReport& rr) {
    const int ultima = l->paginaInicial + (rr.PageSet() ? rr.PageSet()->PageCount() : 0);
    // Only sheets that leave the program are used up: after a screen run, when the preview
    // prints or exports those very pages.
    if (rr.Output() == TReportOutput::Screen) {
      rr.AfterOutput = [empresa, ultima](TReport&, TReportOutput saida) {
        if (saida != TReportOutput::Screen) GravaFolhaDiario(empresa, ultima);
      };
      return;
    }
    rr.AfterOutput = nullptr;
    GravaFolhaDiario(empresa, ultima);
  };
  return r;
}

QString FolhaDiarioEmpresa(const QString& empresa) {
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return {};
  if (!t.LocalizaChave({empresa})) return {};
  return t.FieldByName(QStringLiteral("DIARIO_PAG"))->AsString().trimmed();
}

void GravaFolhaDiario(const QString& empresa, int ultimaFolha) {
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return;
  if (!t.LocalizaChave({empresa})) return;
  t.Edit();  // takes the record lock and starts from the record on disk
  t.FieldByName(QStringLiteral("DIARIO_PAG"))->SetAsString(TextoContadorLivro(ultimaFolha));
  t.Post();
}
