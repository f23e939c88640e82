// One table drives the windows that take an account code or an account range through their
// fields with keys, in a chart with zeros on the right and in one without, the codes typed
// short and in full. Each window must pick the accounts a text comparison of the codes in
// their stored form picks, and refuse the codes that comparison refuses. The expected
// accounts are worked out here from the digits typed, never through the program's own
// normalisation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <set>

#include "assets/baixas_con.h"
#include "assets/bens_con.h"
#include "assets/rel_bens.h"
#include "assets/rel_movimento.h"
#include "assets/rel_razaoaux.h"
#include "assets/tabelas.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/layoutini.h"
#include "journal/consolidacao_form.h"
#include "journal/encerramento_form.h"
#include "journal/lancamentos_form.h"
#include "journal/saldosiniciais.h"
#include "livros/balancete_pagina.h"
#include "livros/custprevconfig.h"
#include "livros/dre2config.h"
#include "livros/listas_form.h"
#include "livros/razao_pagina.h"
#include "uikit/kitdbgrid.h"
#include "platform/dbe/query.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "registers/centros_form.h"
#include "registers/configuracao_form.h"
#include "registers/plano.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/calcedit.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

using platform::ui::ScopedResponder;

namespace {

// Levels 1, 1, 2, 2, 4 as the books' fixture.
const int kLarguras[] = {1, 1, 2, 2, 4};

// One account of both charts: its code with zeros on the right, without, and a name no other
// name contains.
struct TContaTabela {
  const char* comZeros;
  const char* semZeros;
  const char* nome;
  const char* tipo;
};
const TContaTabela kContas[] = {
    {"1000000000", "1", "ALFA", "S"},          {"1100000000", "11", "BRAVO", "S"},
    {"1101000000", "1101", "CHARLIE", "S"},    {"1101010000", "110101", "DELTA", "S"},
    {"1101010001", "1101010001", "ECHO", "A"}, {"1200000000", "12", "FOXTROT", "A"},
    {"2000000000", "2", "GOLF", "S"},          {"2100000000", "21", "HOTEL", "S"},
    {"2101000000", "2101", "INDIA", "S"},      {"2101010000", "210101", "JULIETT", "A"},
    {"3000000000", "3", "KILO", "S"},          {"3100000000", "31", "LIMA", "A"},
    {"5000000000", "5", "MIKE", "A"},
};

// The stored form of the digits typed into a field of the chart's mask: with zeros on the
// right the digits filled with zeros to the full length; without, the levels typed up to the
// last one that is not all zeros.
QString Normal(const QString& digitos, bool zeros) {
  if (digitos.isEmpty()) return {};
  if (zeros) return digitos.leftJustified(10, QLatin1Char('0'));
  QStringList niveis;
  int pos = 0;
  for (int largura : kLarguras) {
    if (pos >= digitos.size()) break;
    niveis << digitos.mid(pos, largura);
    pos += largura;
  }
  while (!niveis.isEmpty() && niveis.back().count(QLatin1Char('0')) == niveis.back().size())
    niveis.removeLast();
  return niveis.join(QString());
}

QString Codigo(const TContaTabela& c, bool zeros) {
  return QString::fromLatin1(zeros ? c.comZeros : c.semZeros);
}

bool NoPlano(const QString& codigo, bool zeros) {
  for (const TContaTabela& c : kContas)
    if (Codigo(c, zeros) == codigo) return true;
  return false;
}

// The names of the accounts in [ini, fim] compared as texts.
std::set<QString> Intervalo(const QString& ini, const QString& fim, bool zeros) {
  std::set<QString> r;
  for (const TContaTabela& c : kContas) {
    const QString k = Codigo(c, zeros);
    if (k >= ini && k <= fim) r.insert(QString::fromLatin1(c.nome));
  }
  return r;
}

// An interval of the asset reports: accounts and asset numbers as keys (no dots).
struct TCasoBens {
  const char *ini, *numIni, *fim, *numFim;
};
// ECHO is asset 5, FOXTROT 6, GOLF 7, HOTEL 8 (UmBemPorConta numbers them in table order).
const TCasoBens kCasosBens[] = {
    {"1101010001", "5", "21", ""},   // the final account's assets all
    {"1101010001", "6", "21", "7"},  // the numbers cut their own accounts only
    {"", "6", "12", ""},             // an empty account end with a number
    {"12", "", "", "7"},
    {"12", "7", "12", "6"},  // inverted by the numbers
};

// The stored number of the digits typed, empty for none.
QString NumeroBem(const char* digitos) {
  return *digitos ? QString::fromLatin1(digitos).rightJustified(10, QLatin1Char('0')) : QString();
}

// The key of an asset or an interval end as the register orders them: the account, then the
// number; an empty end takes the first or the last of its side.
std::pair<QString, QString> ChaveIni(const TCasoBens& c, bool zeros) {
  const QString n = NumeroBem(c.numIni);
  return {Normal(c.ini, zeros), n.isEmpty() ? QStringLiteral("0000000000") : n};
}
std::pair<QString, QString> ChaveFim(const TCasoBens& c, bool zeros) {
  const QString conta = Normal(c.fim, zeros), n = NumeroBem(c.numFim);
  return {conta.isEmpty() ? QString(19, QLatin1Char('9')) : conta,
          n.isEmpty() ? QStringLiteral("9999999999") : n};
}

bool Invertido(const TCasoBens& c, bool zeros) {
  return ChaveIni(c, zeros) > ChaveFim(c, zeros);
}

// The names of the assets whose keys lie in the interval.
std::set<QString> BensEntre(const TCasoBens& c, bool zeros) {
  std::set<QString> r;
  int numero = 0;
  for (const TContaTabela& conta : kContas) {
    const std::pair<QString, QString> k{Codigo(conta, zeros),
                                        QString::number(++numero).rightJustified(10, '0')};
    if (k >= ChaveIni(c, zeros) && k <= ChaveFim(c, zeros))
      r.insert(QString::fromLatin1(conta.nome));
  }
  return r;
}

std::string Nomes(const std::set<QString>& s) {
  QStringList l(s.begin(), s.end());
  return l.join(' ').toStdString();
}

// Fills a field as a user does: its text cleared, the digits typed (the mask puts its dots),
// Tab to leave it.
void Digita(QLineEdit* e, const QString& digitos) {
  e->setFocus();
  QCoreApplication::processEvents();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Delete);
  QTest::keyClick(e, Qt::Key_Home);
  if (!digitos.isEmpty()) QTest::keyClicks(e, digitos);
  QTest::keyClick(e, Qt::Key_Tab);
}

// Presses a button from the keyboard: the focus put on it, Space.
void Pressiona(QPushButton* b) {
  b->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(b, Qt::Key_Space);
}

// A range typed into two fields: the digits as keys (no dots).
struct TCaso {
  const char* ini;
  const char* fim;
};
const TCaso kCasos[] = {
    {"2", "2"},                    // short
    {"2", "2999999999"},           // short to full
    {"2000000000", "2999999999"},  // full
    {"1101", "2"},
    {"11", "1101010001"},
    {"1", "1999999999"},
    {"2", "1999999999"},  // a number below its end, a text above it
    {"2", "1"},           // inverted
    {"4", "5"},           // an end that is no account
    {"", "3"},            // an empty end
    {"2", ""},
};

class CodigosJanelas : public TRelatorioTeste {
 protected:
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(livro::DefineTiposDosGrupos());
  }
  void TearDown() override {
    ZerosDireita = true;
    TRelatorioTeste::TearDown();
  }

  // The company's chart replaced by the table's, with or without zeros on the right.
  void Plano(bool zeros) {
    {
      TZrTable pc;
      ASSERT_TRUE(AbreArquivo(pc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
      for (pc.First(); !pc.Eof();) pc.Delete();
    }
    // The trial balances look for the balance table before the range.
    TZrTable sc;
    ASSERT_TRUE(AbreArquivo(sc, "CGSC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    for (const TContaTabela& c : kContas)
      Conta(Codigo(c, zeros), QString::fromLatin1(c.nome), QString::fromLatin1(c.tipo));
    TZrTable cf;
    ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
    cf.First();
    cf.Edit();
    cf.FieldByName("ZEROSDIR")->SetAsString(zeros ? "S" : "N");
    cf.Post();
    ZerosDireita = zeros;
  }

  // Runs fn for both charts, the chart named in the failures.
  void NosDoisPlanos(const std::function<void(bool zeros)>& fn) {
    for (bool zeros : {true, false}) {
      SCOPED_TRACE(zeros ? "zeros on the right" : "no zeros on the right");
      ASSERT_NO_FATAL_FAILURE(Plano(zeros));
      fn(zeros);
    }
  }

  // One asset on each account, acquired in the books' year, named after its account.
  void UmBemPorConta(bool zeros) {
    TZrTable bens;
    ASSERT_TRUE(AbreBens(bens, livro::kEmpresa, livro::kAno));
    for (bens.First(); !bens.Eof();) bens.Delete();
    int numero = 0;
    for (const TContaTabela& c : kContas) {
      bens.Append();
      bens.FieldByName("CONTA")->SetAsString(Codigo(c, zeros));
      bens.FieldByName("NUMEROBEM")->SetAsString(QString::number(++numero).rightJustified(10, '0'));
      bens.FieldByName("DATAAQUIS")->SetAsDate({2025, 1, 10});
      bens.FieldByName("TIPOBEM")->SetAsString("0");
      bens.FieldByName("DESCRICAO")->SetAsString(QString::fromLatin1(c.nome));
      bens.Post();
    }
  }

  // A depreciation row in January for every asset, so that the auxiliary ledger has each
  // account to show.
  void UmaDepreciacaoPorBem() {
    TZrTable bens, saldos;
    ASSERT_TRUE(AbreBens(bens, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreSaldosBens(saldos, livro::kEmpresa, livro::kAno));
    for (saldos.First(); !saldos.Eof();) saldos.Delete();
    for (bens.First(); !bens.Eof(); bens.Next()) {
      saldos.Append();
      for (const char* campo : {CGAC::CONTA, CGAC::NUMEROBEM, CGAC::DATAAQUIS})
        saldos.FieldByName(QLatin1String(campo))
            ->SetAsString(bens.FieldByName(QLatin1String(campo))->AsString());
      saldos.FieldByName(CGAS::DATA)->SetAsDate({2025, 1, 31});
      saldos.FieldByName(CGAS::FLAG)->SetAsString(CGAS::FlagDepreciacao);
      saldos.FieldByName(CGAS::DEPINDSOMA)->SetAsFloat(1);
      saldos.FieldByName(CGAS::DEPINDSLD)->SetAsFloat(1);
      saldos.Post();
    }
  }

  // The asset reports' intervals, in both charts with one asset on each account, for each
  // account case with the number boxes empty and each case of kCasosBens: fn gets the case,
  // the chart and the names of the assets between its keys, an
  // empty end open.
  void PorRangeDeBens(
      const std::function<void(const TCasoBens&, bool zeros, const std::set<QString>&)>& fn) {
    std::vector<TCasoBens> casos;
    for (const TCaso& c : kCasos) casos.push_back({c.ini, "", c.fim, ""});
    casos.insert(casos.end(), std::begin(kCasosBens), std::end(kCasosBens));
    NosDoisPlanos([&](bool zeros) {
      ASSERT_NO_FATAL_FAILURE(UmBemPorConta(zeros));
      for (const TCasoBens& c : casos) {
        SCOPED_TRACE(std::string(c.ini) + "/" + c.numIni + " .. " + c.fim + "/" + c.numFim);
        fn(c, zeros, BensEntre(c, zeros));
      }
    });
  }

  // The table's names a report's text shows.
  std::set<QString> NomesNoRelatorio() {
    std::set<QString> r;
    if (Preview().previews == 0) return r;
    const QString t = TextoDoRelatorio();
    for (const TContaTabela& c : kContas)
      if (t.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(c.nome))))
        r.insert(QString::fromLatin1(c.nome));
    return r;
  }

  // Presses a report dialog's OK: the refusal given, else the names expected in the report,
  // or the message of a report with nothing when none is.
  void RelatorioDosBens(QPushButton* ok, const QString& recusa, const QString& nenhum,
                        const std::set<QString>& esperados) {
    ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    if (!recusa.isEmpty())
      r.Expect(platform::ui::mrOk).WithText(recusa);
    else if (esperados.empty())
      r.Expect(platform::ui::mrOk).WithText(nenhum);
    const int antes = Preview().previews;
    Pressiona(ok);
    EXPECT_EQ(r.Pending(), 0);
    const std::set<QString> vistos =
        Preview().previews > antes ? NomesNoRelatorio() : std::set<QString>{};
    EXPECT_EQ(Nomes(vistos), Nomes(recusa.isEmpty() ? esperados : std::set<QString>{}));
  }
};

// The first box a run showed, empty when none.
QString PrimeiraMensagem(const ScopedResponder& r) {
  return r.Seen().isEmpty() ? QString() : r.Seen().front().text;
}

// ---- windows with an account range --------------------------------------------------------

// The chart listing of the list options: a blank end and an initial code greater than the
// final one as numbers are refused; the rest lists the accounts of the range.
TEST_F(CodigosJanelas, ChartListingRange) {
  NosDoisPlanos([&](bool zeros) {
    for (const TCaso& c : kCasos) {
      SCOPED_TRACE(std::string(c.ini) + " .. " + c.fim);
      const QString ini = Normal(c.ini, zeros), fim = Normal(c.fim, zeros);
      QString recusa;
      if (ini.isEmpty() || fim.isEmpty())
        recusa = "Intervalo ioncorreto! Preencha as contas corretamente.";
      else if (ini.toULongLong() > fim.toULongLong())
        recusa = "Valor inicial esta maior que valor final.";
      const int antes = Preview().previews;
      TfrmCentroCustoCfg f(1);
      f.plano = TEmpresaLista{livro::kEmpresa, livro::kAno, "EMPRESA TESTE LTDA", livro::kMascara};
      f.PreparaContas(livro::kMascara, Codigo(kContas[0], zeros),
                      Codigo(kContas[std::size(kContas) - 1], zeros));
      f.FormShow();
      f.show();
      QApplication::setActiveWindow(&f);
      Digita(f.edtCIni, c.ini);
      Digita(f.edtCFim, c.fim);
      ScopedResponder r([](const QString&) {});
      Pressiona(f.bbtnOK);
      EXPECT_EQ(PrimeiraMensagem(r), recusa);
      const std::set<QString> vistos =
          Preview().previews > antes ? NomesNoRelatorio() : std::set<QString>{};
      EXPECT_EQ(Nomes(vistos),
                Nomes(recusa.isEmpty() ? Intervalo(ini, fim, zeros) : std::set<QString>{}));
    }
  });
}

// The range boxes of the ledger and of both trial balances: besides the checks above, each end
// must be an account of the chart. A range they take goes on to the movement (none here).
class CodigosLivros : public CodigosJanelas {
 protected:
  void SetUp() override {
    CodigosJanelas::SetUp();
    if (IsSkipped()) return;
    RegistraPaginaRelatorio(pgBalIni, CriaPaginaBalIni);
    RegistraPaginaRelatorio(pgBalMen, CriaPaginaBalMen);
    RegistraPaginaRelatorio(pgRazao, CriaPaginaRazao);
  }
  void TearDown() override {
    frmCustPrevConfig = nullptr;
    dlg.reset();
    CodigosJanelas::TearDown();
  }
  std::unique_ptr<TfrmCustPrevConfig> dlg;
};

// The refusal the range checks of the books give, empty when the range passes them.
QString RecusaDosLivros(const QString& ini, const QString& fim, bool zeros) {
  if (ini.isEmpty() || fim.isEmpty())
    return "Informe corretamente a conta inicial e final para a impressão do relatório.";
  if (ini.toULongLong() > fim.toULongLong()) return "Conta inicial está maior que conta final.";
  if (!NoPlano(ini, zeros))
    return "Conta inicial digitada não existe no plano de contas, verifique-a!";
  if (!NoPlano(fim, zeros))
    return "Conta final digitada não existe no plano de contas, verifique-a!";
  return {};
}

TEST_F(CodigosLivros, LedgerAndTrialBalanceRanges) {
  struct TJanela {
    const char* nome;
    int pagina;
    const char* titulo;
    std::function<std::pair<QLineEdit*, QLineEdit*>(TPaginaRelatorio*)> campos;
  };
  const TJanela janelas[] = {
      {"ledger", pgRazao, "LIVRO RAZÃO",
       [](TPaginaRelatorio* p) {
         auto* r = static_cast<TfrmPaginaRazao*>(p);
         r->LRDataIni->SetText("01/03/2025");
         r->LRDataFim->SetText("31/03/2025");
         return std::pair<QLineEdit*, QLineEdit*>{r->LRContaIni, r->LRContaFim};
       }},
      {"opening trial balance", pgBalIni, "BALANCETE INICIAL",
       [](TPaginaRelatorio* p) {
         auto* b = static_cast<TPaginaBalIni*>(p);
         return std::pair<QLineEdit*, QLineEdit*>{b->BIkitcmbContaIni, b->BIkitcmbContaFim};
       }},
      {"monthly trial balance", pgBalMen, "BALANCETE MENSAL",
       [](TPaginaRelatorio* p) {
         auto* b = static_cast<TPaginaBalMen*>(p);
         return std::pair<QLineEdit*, QLineEdit*>{b->BMcmbContaIni, b->BMcmbContaFim};
       }},
  };
  const QStringList mensagensDoIntervalo = {
      "Informe corretamente a conta inicial e final para a impressão do relatório.",
      "Conta inicial está maior que conta final.",
      "Conta inicial digitada não existe no plano de contas, verifique-a!",
      "Conta final digitada não existe no plano de contas, verifique-a!"};
  NosDoisPlanos([&](bool zeros) {
    for (const TJanela& j : janelas) {
      for (const TCaso& c : kCasos) {
        SCOPED_TRACE(std::string(j.nome) + ": " + c.ini + " .. " + c.fim);
        dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
        ASSERT_TRUE(dlg);
        frmCustPrevConfig = dlg.get();
        dlg->MostraPagina(j.pagina, QString::fromUtf8(j.titulo), 330, 404, 1031);
        TPaginaRelatorio* p = dlg->PaginaAtual();
        ASSERT_TRUE(p);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        const auto [eIni, eFim] = j.campos(p);
        Digita(eIni, c.ini);
        Digita(eFim, c.fim);
        ScopedResponder r([](const QString&) {});
        Pressiona(p->bbtnOK);
        QString vista = PrimeiraMensagem(r);
        if (!mensagensDoIntervalo.contains(vista)) vista.clear();
        EXPECT_EQ(vista, RecusaDosLivros(Normal(c.ini, zeros), Normal(c.fim, zeros), zeros));
        frmCustPrevConfig = nullptr;
        dlg.reset();
      }
    }
  });
}

// The ledger's range by reduced codes, typed short and in full: each end is the account of
// its access and auxiliary (an auxiliary left empty is the access's own account), in the
// chart's stored code.
TEST_F(CodigosLivros, LedgerReducedCodeRange) {
  struct TReduzido {
    const char *acessoIni, *auxIni, *acessoFim, *auxFim;
  };
  const TReduzido casos[] = {{"20", "10", "3", ""}, {"020", "00010", "003", "00000"}};
  NosDoisPlanos([&](bool zeros) {
    {
      TZrTable pc;
      ASSERT_TRUE(AbreArquivo(pc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
      pc.SetIndexName("CGPCA");
      for (const auto& [conta, acesso, aux] :
           {std::tuple{&kContas[4], "020", "00010"}, std::tuple{&kContas[5], "003", "00000"}}) {
        ASSERT_TRUE(pc.LocalizaChave({Codigo(*conta, zeros)}));
        pc.Edit();
        pc.FieldByName("ACESSO")->SetAsString(acesso);
        pc.FieldByName("AUXILIAR")->SetAsString(aux);
        pc.Post();
      }
    }
    for (const TReduzido& c : casos) {
      SCOPED_TRACE(std::string(c.acessoIni) + "." + c.auxIni + " .. " + c.acessoFim + "." + c.auxFim);
      dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
      ASSERT_TRUE(dlg);
      frmCustPrevConfig = dlg.get();
      dlg->MostraPagina(pgRazao, QStringLiteral("LIVRO RAZÃO"), 330, 404, 1031);
      auto* p = static_cast<TfrmPaginaRazao*>(dlg->PaginaAtual());
      ASSERT_TRUE(p);
      dlg->show();
      QApplication::setActiveWindow(dlg.get());
      p->LRcmbConta->setCurrentIndex(1);
      QCoreApplication::processEvents();
      Digita(p->LRedtAcessoIni, c.acessoIni);
      Digita(p->LRedtAuxIni, c.auxIni);
      Digita(p->LRedtAcessoFim, c.acessoFim);
      Digita(p->LRedtAuxFim, c.auxFim);
      p->LRDataIni->SetText("01/03/2025");
      p->LRDataFim->SetText("31/03/2025");
      ScopedResponder r([](const QString&) {});
      Pressiona(p->bbtnOK);
      for (const auto& m : r.Seen()) EXPECT_FALSE(m.text.contains("não existe!")) << m.text.toStdString();
      EXPECT_EQ(TfrmCustPrevConfig::CodigoDoCampo(p->LRContaIni), Codigo(kContas[4], zeros));
      EXPECT_EQ(TfrmCustPrevConfig::CodigoDoCampo(p->LRContaFim), Codigo(kContas[5], zeros));
      frmCustPrevConfig = nullptr;
      dlg.reset();
    }
  });
}

// ---- windows with one account ---------------------------------------------------------------

// The key accounts of the closing wizard: a code typed short is the account the entry form
// takes for it, and the accounts kept are the stored codes.
TEST_F(CodigosJanelas, ClosingWizardKeyAccounts) {
  struct TChave {
    const char *lucros, *prejuizos, *resultado;  // digits typed
  };
  const TChave chaves[] = {
      {"2101010000", "2100000000", "5000000000"},  // full
      {"210101", "21", "5"},                       // short
      {"4", "21", "5"},                            // no such account
  };
  NosDoisPlanos([&](bool zeros) {
    for (const TChave& k : chaves) {
      SCOPED_TRACE(std::string(k.lucros) + " " + k.prejuizos + " " + k.resultado);
      const QString lucros = Normal(k.lucros, zeros), prejuizos = Normal(k.prejuizos, zeros),
                    resultado = Normal(k.resultado, zeros);
      const bool existem =
          NoPlano(lucros, zeros) && NoPlano(prejuizos, zeros) && NoPlano(resultado, zeros);
      TfrmEncerramento f;
      f.show();
      QApplication::setActiveWindow(&f);
      Digita(f.edtLucros, k.lucros);
      Digita(f.edtPrejuizos, k.prejuizos);
      Digita(f.edtResultado, k.resultado);
      f.edtData->setFocus();
      f.edtData->selectAll();
      QTest::keyClicks(f.edtData, "28032025");
      ScopedResponder r([](const QString&) {});
      Pressiona(f.bbtnAvancar);
      EXPECT_EQ(PrimeiraMensagem(r),
                existem ? QString() : QString("Conta informada não existe no Plano de Contas."));
      if (!existem) continue;
      TZrTable cf;
      ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
      cf.First();
      EXPECT_EQ(cf.FieldByName("CT_LUC_ACU")->AsString().trimmed(), lucros);
      EXPECT_EQ(cf.FieldByName("CT_PRE_ACU")->AsString().trimmed(), prejuizos);
      EXPECT_EQ(cf.FieldByName("CT_RES_PER")->AsString().trimmed(), resultado);
    }
  });
}

// An account line of the income statement model 2 names the account typed, with its name.
TEST_F(CodigosJanelas, IncomeStatementAccountLine) {
  const char* digitados[] = {"1101010001", "210101", "2101010000", "12"};
  NosDoisPlanos([&](bool zeros) {
    int item = zeros ? 10 : 30;
    for (const char* digitos : digitados) {
      SCOPED_TRACE(digitos);
      const QString codigo = Normal(digitos, zeros);
      QString nome;
      for (const TContaTabela& c : kContas)
        if (Codigo(c, zeros) == codigo) nome = QString::fromLatin1(c.nome);
      TfrmDemResultMod2 con;
      ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
      r.ExpectDialog([&](QDialog& d) {
        auto& cad = dynamic_cast<TfrmDemResMod2Cad&>(d);
        cad.show();
        QApplication::setActiveWindow(&cad);
        Digita(cad.dbedtCodigo, "7");
        cad.dbCmbTipo->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(cad.dbCmbTipo, Qt::Key_Home);
        QTest::keyClick(cad.dbCmbTipo, Qt::Key_Down);
        Digita(cad.dbEdtItem, QString::number(++item));
        Digita(cad.edtConta, digitos);
        Pressiona(cad.bbtnOk);
        QCoreApplication::processEvents();
        r.Expect(platform::ui::mrYes).WithText("Deseja cancelar operação ?");
        cad.reject();
        QCoreApplication::processEvents();
        return cad.result();
      });
      con.mnuIncluir->trigger();
      QCoreApplication::processEvents();
      TZrTable t;
      ASSERT_TRUE(AbreArquivo(t, "CGDR", livro::kEmpresa, {}, {}, false, false, true));
      ASSERT_TRUE(t.LocalizaChave({"07", "2", QString::number(item)}));
      EXPECT_EQ(t.FieldByName("DESCR")->AsString().trimmed(), codigo + " - " + nome);
    }
  });
}

// The key accounts of the chart configuration are stored as the codes the entry form takes
// for what was typed.
TEST_F(CodigosJanelas, ConfigurationKeyAccounts) {
  NosDoisPlanos([&](bool zeros) {
    for (const char* digitos : {"210101", "2101010000", "5"}) {
      SCOPED_TRACE(digitos);
      TfrmEmpresaConfiguracoes w;
      w.show();
      QApplication::setActiveWindow(&w);
      QCoreApplication::processEvents();
      for (TComboEdit* e : {w.edtLucroVenda, w.edtPrejuizoVenda, w.edtCapital, w.edtResultados,
                            w.edtPrejuizosAcum, w.edtLucrosAcum})
        Digita(e, digitos);
      ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
      Pressiona(w.bbtnAplicar);
      TZrTable cf;
      ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
      cf.First();
      for (const char* campo :
           {"CT_LUC_VDA", "CT_PRE_VDA", "CT_CAPITAL", "CT_RES_PER", "CT_PRE_ACU", "CT_LUC_ACU"})
        EXPECT_EQ(cf.FieldByName(campo)->AsString().trimmed(), Normal(digitos, zeros)) << campo;
    }
  });
}

// The opening balances' search by code: Enter finds the account typed, short or in full.
TEST_F(CodigosJanelas, OpeningBalanceSearch) {
  const char* digitados[] = {"1101010001", "210101", "2101010000", "12", "4"};
  NosDoisPlanos([&](bool zeros) {
    TfrmSaldosIniciaisCon w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    w.rbtnCodigo->setFocus();
    QTest::keyClick(w.rbtnCodigo, Qt::Key_Space);
    ASSERT_TRUE(w.rbtnCodigo->isChecked());
    for (const char* digitos : digitados) {
      SCOPED_TRACE(digitos);
      const QString codigo = Normal(digitos, zeros);
      w.medtProc->setFocus();
      QCoreApplication::processEvents();
      w.medtProc->selectAll();
      QTest::keyClick(w.medtProc, Qt::Key_Delete);
      QTest::keyClick(w.medtProc, Qt::Key_Home);
      QTest::keyClicks(w.medtProc, digitos);
      QTest::keyClick(w.medtProc, Qt::Key_Return);
      const bool existe = NoPlano(codigo, zeros);
      EXPECT_EQ(w.lblInforma->text(), existe ? "Encontrado" : "Não Encontrado");
      if (existe) {
        EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString().trimmed(), codigo);
      }
    }
  });
}

// The account field of the opening balance: a typed account is found in the chart (its name
// shown, the value open for an analytic one); one not in the chart closes the value.
TEST_F(CodigosJanelas, OpeningBalanceAccount) {
  const char* digitados[] = {"1101010001", "210101", "2101010000", "12", "5", "4"};
  NosDoisPlanos([&](bool zeros) {
    TfrmSaldosIniciaisCon w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.tab->LocalizaChave({Codigo(kContas[4], zeros)}));
    for (const char* digitos : digitados) {
      SCOPED_TRACE(digitos);
      const TContaTabela* esperada = nullptr;
      for (const TContaTabela& c : kContas)
        if (Codigo(c, zeros) == Normal(digitos, zeros)) esperada = &c;
      ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
      r.ExpectDialog([&](QDialog& d) {
        auto& dlg = static_cast<TfrmSaldosIniciaisCad&>(d);
        dlg.show();
        QCoreApplication::processEvents();
        Digita(dlg.medtConta, digitos);
        if (esperada) {
          EXPECT_EQ(dlg.lblNomeConta->text(), QString::fromLatin1(esperada->nome));
          EXPECT_EQ(dlg.medtSaldo->isEnabled(), esperada->tipo == QLatin1String("A"));
        } else {
          EXPECT_FALSE(dlg.medtSaldo->isEnabled());
        }
        return int(QDialog::Rejected);
      });
      ASSERT_TRUE(w.tab->LocalizaChave({Codigo(kContas[4], zeros)}));
      w.mnuAlterar->trigger();
      EXPECT_EQ(r.Pending(), 0);
    }
  });
}

// A new document of simple partida in the entry form, its total left blank: the focus on the day.
void NovoDocumento(TfrmLancamentosContabeisCad& f, ScopedResponder& r, const QString& numero) {
  f.show();
  QApplication::setActiveWindow(&f);
  QCoreApplication::processEvents();
  r.Expect(platform::ui::mrYes).WithText("Documento inexistente. Deseja cadastrar?");
  QTest::keyClicks(f.cmbedtNumDoc, numero);
  QTest::keyClick(f.cmbedtNumDoc, Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), f.spinDia);
}

// The debit and credit codes of the journal entry form, typed and left with Tab or Enter: an
// analytic account shows its name and the field is left; a synthetic one is refused; a code
// not in the chart asks to register it (No keeps the focus on it).
TEST_F(CodigosJanelas, JournalEntryAccounts) {
  const char* digitados[] = {"1101010001", "210101", "2101010000", "12", "5", "2", "4"};
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  // The station's settings and Enter as the program has them, for this test only.
  struct TComoNoPrograma {
    explicit TComoNoPrograma(const QString& ini) {
      DefineArquivoLayoutIni(ini);
      GravaLayoutInteiro("LANCAMENTOS", "Código", 0);  // full codes
      platform::ui::FieldNavigationHook::Install();    // Enter moves on
    }
    ~TComoNoPrograma() {
      platform::ui::FieldNavigationHook::Uninstall();
      DefineArquivoLayoutIni({});
    }
  } comoNoPrograma(pasta.filePath("layout.ini"));
  NosDoisPlanos([&](bool zeros) {
    for (bool debito : {true, false}) {
      SCOPED_TRACE(debito ? "debit" : "credit");
      auto mes = AbreMes();
      TfrmLancamentosContabeisCad f(*mes, 0, QString());
      ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
      ASSERT_NO_FATAL_FAILURE(NovoDocumento(f, r, "95"));
      QLineEdit* campo = debito ? f.kitdbedtDebt : f.kitdbedtCred;
      QLabel* nome = debito ? f.lblContaDeb : f.lblContaCred;
      if (!debito) {
        QTest::keyClicks(f.spinDia, "05");
        QTest::keyClicks(QApplication::focusWidget(), "1101010001");
        ASSERT_EQ(f.lblContaDeb->text(), "ECHO");
      }
      for (const char* digitos : digitados) {
        for (Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
          SCOPED_TRACE(std::string(digitos) + (tecla == Qt::Key_Tab ? " Tab" : " Enter"));
          const QString codigo = Normal(digitos, zeros);
          const TContaTabela* conta = nullptr;
          for (const TContaTabela& c : kContas)
            if (Codigo(c, zeros) == codigo) conta = &c;
          if (!conta)
            r.Expect(platform::ui::mrNo)
                .WithText(QString("Código %1 inexistente. Deseja cadastrar ?").arg(codigo));
          else if (conta->tipo != QLatin1String("A"))
            r.Expect(platform::ui::mrOk)
                .WithText("Não é possível fazer lançamento com contas sintéticas!");
          // Back to the field as a click does; leaving the history behind it opens the
          // complement, so once more.
          for (int i = 0; i < 2 && QApplication::focusWidget() != campo; ++i) {
            campo->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
          }
          ASSERT_EQ(QApplication::focusWidget(), campo);
          campo->selectAll();
          QTest::keyClick(campo, Qt::Key_Delete);
          QTest::keyClick(campo, Qt::Key_Home);
          QTest::keyClicks(campo, digitos);
          // A full analytic code moves on by itself.
          if (QApplication::focusWidget() == campo) QTest::keyClick(campo, tecla);
          QCoreApplication::processEvents();
          EXPECT_EQ(r.Pending(), 0);
          const bool aceita = conta && conta->tipo == QLatin1String("A");
          EXPECT_EQ(nome->text(), aceita ? QString::fromLatin1(conta->nome) : QString());
          EXPECT_EQ(QApplication::focusWidget() == campo, !aceita);
        }
      }
      // Cancela, Yes to ending the typing.
      r.Expect(platform::ui::mrYes).WithText("Terminar digitação de lançamentos ?");
      f.bbtnCancela->click();
      QCoreApplication::processEvents();
    }
  });
}

// The journal entry form by reduced codes, typed short and in full: the debit is the
// account of its access and auxiliary, shown by its name, in either chart.
TEST_F(CodigosJanelas, JournalEntryReducedCodes) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  DefineArquivoLayoutIni(pasta.filePath("layout.ini"));
  GravaLayoutInteiro("LANCAMENTOS", "Código", 1);  // reduced codes
  platform::ui::FieldNavigationHook::Install();
  NosDoisPlanos([&](bool zeros) {
    {
      TZrTable pc;
      ASSERT_TRUE(AbreArquivo(pc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
      pc.SetIndexName("CGPCA");
      ASSERT_TRUE(pc.LocalizaChave({Codigo(kContas[4], zeros)}));  // ECHO
      pc.Edit();
      pc.FieldByName("ACESSO")->SetAsString("020");
      pc.FieldByName("AUXILIAR")->SetAsString("00010");
      pc.Post();
    }
    const std::pair<const char*, const char*> digitados[] = {{"20", "10"}, {"020", "00010"}};
    int doc = zeros ? 80 : 90;
    for (const auto& [acesso, auxiliar] : digitados) {
      SCOPED_TRACE(std::string(acesso) + "." + auxiliar);
      auto mes = AbreMes();
      TfrmLancamentosContabeisCad f(*mes, 0, QString());
      ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
      ASSERT_NO_FATAL_FAILURE(NovoDocumento(f, r, QString::number(++doc)));
      QTest::keyClicks(f.spinDia, "05");
      ASSERT_EQ(QApplication::focusWidget(), f.medtAcessoDeb);
      QTest::keyClicks(f.medtAcessoDeb, acesso);
      // A full access moves on by itself when it alone names no account.
      if (QApplication::focusWidget() == f.medtAcessoDeb)
        QTest::keyClick(f.medtAcessoDeb, Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), f.kitcmbedtAuxDeb);
      QTest::keyClicks(f.kitcmbedtAuxDeb, auxiliar);
      if (QApplication::focusWidget() == f.kitcmbedtAuxDeb)
        QTest::keyClick(f.kitcmbedtAuxDeb, Qt::Key_Tab);
      QCoreApplication::processEvents();
      EXPECT_EQ(f.lblContaDeb->text(), "ECHO");
      EXPECT_EQ(f.medtAcessoDeb->Text(), "020");
      EXPECT_EQ(f.kitcmbedtAuxDeb->Text(), "00010");
      r.Expect(platform::ui::mrYes).WithText("Terminar digitação de lançamentos ?");
      f.bbtnCancela->click();
      QCoreApplication::processEvents();
    }
  });
  platform::ui::FieldNavigationHook::Uninstall();
  DefineArquivoLayoutIni({});
}

// The interval chosen with the keyboard and its four boxes typed.
void DigitaIntervalo(QRadioButton* intervalo, QLineEdit* ini, QLineEdit* numIni, QLineEdit* fim,
                     QLineEdit* numFim, const TCasoBens& c) {
  intervalo->setFocus();
  QTest::keyClick(intervalo, Qt::Key_Space);
  ASSERT_TRUE(intervalo->isChecked());
  Digita(ini, c.ini);
  Digita(numIni, c.numIni);
  Digita(fim, c.fim);
  Digita(numFim, c.numFim);
}

// The interval of the asset register listing: the assets between its keys; none gives the
// message.
TEST_F(CodigosJanelas, AssetListingRange) {
  std::set<QString> listados;
  bool listou = false;
  DefineListagemBens([&](QWidget*, dbe::TQuery& q, const TOpcoesRelBens&) {
    listou = true;
    for (q.First(); !q.Eof(); q.Next())
      listados.insert(q.FieldByName("DESCRICAO")->AsString().trimmed());
  });
  PorRangeDeBens([&](const TCasoBens& c, bool, const std::set<QString>& esperados) {
    TfrmBensCon w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.mnuRelatorioClick();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(DigitaIntervalo(w.rbSelect, w.cbedtContaIni, w.medtBemIni,
                                            w.cbedtContaFim, w.medtBemFim, c));
    listados.clear();
    listou = false;
    ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    if (esperados.empty())
      r.Expect(platform::ui::mrOk).WithText("Não há bens no intervalo\rou opções selecionadas!");
    Pressiona(w.bbtnOkRel);
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_EQ(listou, !esperados.empty());
    EXPECT_EQ(Nomes(listados), Nomes(esperados));
  });
  DefineListagemBens(nullptr);
}

// The interval of the asset movement report: the acquisitions between its keys; an interval
// whose start comes after its end is refused.
TEST_F(CodigosJanelas, AssetMovementRange) {
  // The company list of the report's options comes from the data module.
  std::unique_ptr<TdmMain> dm;
  if (!dmMain) dm = std::make_unique<TdmMain>();
  PorRangeDeBens([&](const TCasoBens& c, bool zeros, const std::set<QString>& esperados) {
    TfrmBensMov w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(DigitaIntervalo(w.rbIntervalo, w.cbedtContaIni, w.meNumInicial,
                                            w.cbedtContaFim, w.meNumFinal, c));
    RelatorioDosBens(w.bbtnOK,
                     Invertido(c, zeros) ? "Intervalo de baixas invalido. Verifique !" : "",
                     "Não há bens/movimentações com as opções escolhidas", esperados);
  });
}

// The interval of the register report, acquisitions of the year listed: the assets between
// its keys; none, an inverted interval included, gives the message.
TEST_F(CodigosJanelas, AssetRegisterReportRange) {
  std::unique_ptr<TdmMain> dm;
  if (!dmMain) dm = std::make_unique<TdmMain>();
  PorRangeDeBens([&](const TCasoBens& c, bool, const std::set<QString>& esperados) {
    TfrmBensDadosRel w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    w.cbSitBem->setFocus();
    QTest::keyClick(w.cbSitBem, Qt::Key_Home);  // "Aquisição"
    ASSERT_EQ(w.cbSitBem->currentIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(DigitaIntervalo(w.rbSelect, w.cbedtContaIni, w.medtBemIni,
                                            w.cbedtContaFim, w.medtBemFim, c));
    RelatorioDosBens(w.bbtnOK, {}, "Não há bens na empresa, intervalo\rou opções selecionadas!",
                     esperados);
  });
}

// The auxiliary ledger asks for all four interval boxes (a number left open is typed as the
// first or the last) and shows the accounts of the assets between its keys.
TEST_F(CodigosJanelas, AssetAuxiliaryLedgerRange) {
  std::unique_ptr<TdmMain> dm;
  if (!dmMain) dm = std::make_unique<TdmMain>();
  PorRangeDeBens([&](const TCasoBens& c, bool zeros, const std::set<QString>& esperados) {
    ASSERT_NO_FATAL_FAILURE(UmaDepreciacaoPorBem());
    TfrmBensRazao w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    for (auto [e, data] : {std::pair{w.dtedtDtUltBal, "31122024"}, {w.dtedtDtBalAtu, "31122025"}}) {
      e->setFocus();
      e->selectAll();
      QTest::keyClicks(e, data);
    }
    // The numbers the case leaves open typed as the first and the last.
    const TCasoBens digitado{c.ini, *c.numIni ? c.numIni : "0", c.fim,
                             *c.numFim ? c.numFim : "9999999999"};
    ASSERT_NO_FATAL_FAILURE(DigitaIntervalo(w.rbIntervalo, w.cbedtContaIni, w.meNumInicial,
                                            w.cbedtContaFim, w.meNumFinal, digitado));
    QString recusa;
    if (!*c.ini || !*c.fim)
      recusa = "Campos referentes ao intervalo de bens\rdevem ser preechidos. Verifique !";
    else if (Invertido(c, zeros))
      recusa = "Intervalo de contas/bens invalido. Verifique !";
    RelatorioDosBens(w.bbtnOK, recusa, "Não há movimento com os dados especificados!", esperados);
  });
}

// The write-off browse's search by asset: the account typed and left with Tab is the chart's
// code, and the browse stands on the first write-off whose account is not below it as texts.
TEST_F(CodigosJanelas, WriteOffSearchAccount) {
  const char* digitados[] = {"1101010001", "110101", "210101", "2101010000", "12", "2", "4"};
  NosDoisPlanos([&](bool zeros) {
    {
      TZrTable t;
      ASSERT_TRUE(AbreBaixasBens(t, livro::kEmpresa, livro::kAno));
      for (t.First(); !t.Eof();) t.Delete();
      int numero = 0;
      for (const TContaTabela& c : kContas) {
        t.Append();
        t.FieldByName(CGAC::CONTA)->SetAsString(Codigo(c, zeros));
        t.FieldByName(CGAC::NUMEROBEM)->SetAsString(QString::number(++numero).rightJustified(10, '0'));
        t.FieldByName(CGAC::DATAAQUIS)->SetAsDate({2025, 1, 10});
        t.FieldByName(CGAB::BXDATA)->SetAsDate({2025, 4, 15});
        t.FieldByName(CGAB::BXSEQ)->SetAsString("001");
        t.Post();
      }
    }
    ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TfrmBaixaBensCon w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.kitdbgrdConsulta->setFocus();
    QTest::keyClick(w.kitdbgrdConsulta, Qt::Key_P);  // Procurar
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.medtProc->isVisible());
    w.rbtnCodigo->setFocus();
    QTest::keyClick(w.rbtnCodigo, Qt::Key_Space);
    for (const char* digitos : digitados) {
      SCOPED_TRACE(digitos);
      const QString codigo = Normal(digitos, zeros);
      QString esperada;
      for (const TContaTabela& c : kContas)
        if (Codigo(c, zeros) >= codigo && (esperada.isEmpty() || Codigo(c, zeros) < esperada))
          esperada = Codigo(c, zeros);
      Digita(w.medtProc, digitos);
      EXPECT_EQ(w.medtProc->Text().trimmed(), codigo);
      if (!esperada.isEmpty()) {
        EXPECT_EQ(w.tab->FieldByName(CGAC::CONTA)->AsString().trimmed(), esperada);
      }
    }
  });
}

// The cost-centre shares, one account at a time: seen from an account, the account typed is
// found in the chart; seen from a centre, an analytic account typed is added and its shares
// are kept under the stored code, a synthetic one and one not in the chart are refused.
TEST_F(CodigosJanelas, CostCentreShareAccounts) {
  const char* digitados[] = {"1101010001", "210101", "2101010000", "12", "5", "2", "4"};
  NosDoisPlanos([&](bool zeros) {
    TContextoPlano contexto;
    ASSERT_TRUE(TContextoPlano::DaConfiguracao(livro::kEmpresa, livro::kAno, contexto));
    TZrTable plano, cgcc, cgrc;
    ASSERT_TRUE(AbrePlanoContas(plano, contexto));
    ASSERT_TRUE(AbreArquivo(cgcc, "CGCC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    ASSERT_TRUE(AbreArquivo(cgrc, "CGRC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    for (TZrTable* t : {&cgcc, &cgrc})
      for (t->First(); !t->Eof();) t->Delete();
    cgcc.AppendRecord({"0001", "CENTRO"});
    std::set<QString> guardadas;
    {
      TfrmCentroCustoAssociacoes porCentro(contexto, false, &cgcc);
      porCentro.show();
      QApplication::setActiveWindow(&porCentro);
      ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
      for (const char* digitos : digitados) {
        SCOPED_TRACE(digitos);
        const QString codigo = Normal(digitos, zeros);
        const TContaTabela* conta = nullptr;
        for (const TContaTabela& c : kContas)
          if (Codigo(c, zeros) == codigo) conta = &c;
        if (!conta) {
          // Leaving the field offers the chart's register; No, and the add refuses it.
          r.Expect(platform::ui::mrNo)
              .WithText(QString("Código %1 inexistente. Deseja cadastrar ?").arg(codigo));
          r.Expect(platform::ui::mrOk).WithText("Esta conta não existe. Tente outra.");
        } else if (conta->tipo != QLatin1String("A")) {
          r.Expect(platform::ui::mrOk)
              .WithText("Esta conta não é uma conta Analítica. Tente outra.");
        } else if (!guardadas.insert(codigo).second) {
          // The same account typed the other way is the line already there.
          r.Expect(platform::ui::mrYes).WithText("Esta conta já está associada, deseja alterar ?.");
        }
        Digita(porCentro.edtConta, digitos);
        QCoreApplication::processEvents();
        Digita(porCentro.medtPercentual, "1");
        Pressiona(porCentro.bbtnJogaProList);
        QCoreApplication::processEvents();
        EXPECT_EQ(r.Pending(), 0);
      }
      porCentro.bbtnOk->setFocus();
      QTest::keyClick(porCentro.bbtnOk, Qt::Key_Space);
    }
    std::set<QString> gravadas;
    for (cgrc.First(); !cgrc.Eof(); cgrc.Next())
      gravadas.insert(cgrc.FieldByName("CONTA")->AsString().trimmed());
    EXPECT_EQ(Nomes(gravadas), Nomes(guardadas));

    TfrmCentroCustoAssociacoes porConta(contexto, true, &plano);
    porConta.show();
    QApplication::setActiveWindow(&porConta);
    ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    for (const char* digitos : digitados) {
      SCOPED_TRACE(digitos);
      QString nome;
      for (const TContaTabela& c : kContas)
        if (Codigo(c, zeros) == Normal(digitos, zeros)) nome = QString::fromLatin1(c.nome);
      Digita(porConta.medtConta, digitos);
      EXPECT_EQ(porConta.lblNomeConta->text(), nome);
    }
    r.Expect(platform::ui::mrYes);
    porConta.reject();
  });
}

// The rows a consolidation rebuilds for a month, as (account, kind, debit, credit) and
// (account, centre, debit, credit) in cents.
using TLinhasMes = std::multiset<std::tuple<QString, QString, qint64, qint64>>;
TLinhasMes SaldosDoMes(const QString& empresa, const QString& mm) {
  TLinhasMes r;
  TZrTable t;
  if (AbreSaldos(t, empresa, livro::kAno))
    for (t.First(); !t.Eof(); t.Next())
      if (livro::T(t, CGSC::MES) == mm)
        r.insert({livro::T(t, CGSC::CONTAS), livro::T(t, CGSC::TIPO), livro::C(t, CGSC::DEBITO),
                  livro::C(t, CGSC::CREDITO)});
  return r;
}
TLinhasMes RateioDoMes(const QString& empresa, int mes) {
  TLinhasMes r;
  TZrTable t;
  if (AbreCentroCustoMes(t, empresa, livro::kAno, mes))
    for (t.First(); !t.Eof(); t.Next())
      r.insert({livro::T(t, CGLC::CONTA), livro::T(t, CGLC::CENTCUSTO), livro::C(t, CGLC::VALDEB),
                livro::C(t, CGLC::VALCRE)});
  return r;
}

// The consolidation chosen and run with keys, the company a branch of a central one of the
// same chart: the central's month has the branch's balances at every level of the chart and
// its cost-centre split, in either chart.
TEST_F(CodigosJanelas, ConsolidationOfTheChart) {
  const QString central = "0100";
  d.Empresa(central, "CENTRAL", livro::kAno, {}, {}, {}, "1");
  d.ConfigPlano(central, livro::kAno, livro::kMascara, {1, 1, 2, 2, 4});
  ASSERT_NO_FATAL_FAILURE(GravaCampoEmpresa("CODCENTRAL", central));
  ASSERT_NO_FATAL_FAILURE(DefineRacc("S"));
  NosDoisPlanos([&](bool zeros) {
    {
      TZrTable cf;
      ASSERT_TRUE(AbreArquivo(cf, "CGCF", central, livro::kAno, {}, false, false, true));
      cf.First();
      cf.Edit();
      cf.FieldByName("ZEROSDIR")->SetAsString(zeros ? "S" : "N");
      cf.Post();
    }
    // A month of its own for each chart: the other chart's entries stay in theirs.
    const int mes = zeros ? 3 : 4;
    const QString echo = Codigo(kContas[4], zeros);
    ASSERT_NO_FATAL_FAILURE(Rateio(echo, {{"0001", 60}, {"0002", 40}}));
    ASSERT_NO_FATAL_FAILURE(Posta(mes, "00001", echo, Codigo(kContas[9], zeros), 12345));
    ASSERT_NO_FATAL_FAILURE(
        Posta(mes, "00002", Codigo(kContas[11], zeros), Codigo(kContas[12], zeros), 1000));
    auto* w = new TfrmMatFil;
    w->show();
    QApplication::setActiveWindow(w);
    w->cmbEmpCon->setFocus();
    QTest::keyClicks(w->cmbEmpCon, central);
    ASSERT_EQ(w->cmbEmpCon->currentText(), central + " - CENTRAL");
    for (QComboBox* c : {w->cbxMesIni, w->cbxMesFim}) {
      c->setFocus();
      QTest::keyClick(c, Qt::Key_Home);
      for (int i = 1; i < mes; ++i) QTest::keyClick(c, Qt::Key_Down);
      ASSERT_EQ(c->currentIndex(), mes - 1);
    }
    {
      ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
      Pressiona(w->bbtnGerar);
    }
    EXPECT_EQ(w->lblTitTxt->text(), "Consolidação Concluída.");
    delete w;
    const QString mm = QString::number(mes).rightJustified(2, '0');
    const TLinhasMes saldos = SaldosDoMes(livro::kEmpresa, mm);
    EXPECT_FALSE(saldos.empty());
    EXPECT_TRUE(SaldosDoMes(central, mm) == saldos);
    const TLinhasMes rateio = RateioDoMes(livro::kEmpresa, mes);
    EXPECT_EQ(rateio.size(), 2u);
    EXPECT_TRUE(RateioDoMes(central, mes) == rateio);
  });
}

}  // namespace
