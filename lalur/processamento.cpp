#include "lalur/processamento.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <memory>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "journal/tabelas.h"
#include "lalur/processamento_interno.h"
#include "lalur/tabelas.h"
#include "platform/dbe/syncscope.h"

std::function<void(int passo)> ProcessamentoLalurAntesDoPasso;

namespace {

QDate DataProc(const TDataSet& t, const char* campo) {
  return t.FieldByName(QString::fromLatin1(campo))->AsDate();
}

void PassoProc(QProgressBar* /*barra*/, int posicao) {
  if (ProcessamentoLalurAntesDoPasso) ProcessamentoLalurAntesDoPasso(posicao);
}
void MostraProgressoProc(QProgressBar* barra, int posicao) {
  if (!barra) return;
  barra->setValue(posicao);
  if (QCoreApplication::instance())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// CGSC holds rows of the month and kind (tag MES, TIPO).
bool TemSaldosProc(TZrTable& sc, int mes, const char* tipo) {
  sc.SetIndexName(QString::fromLatin1(CGSC::TagMesTipo));
  const QString mm = TextoMes(mes), t = QString::fromLatin1(tipo);
  if (!sc.FindKey({mm, t})) return false;
  for (; !sc.Eof(); sc.Next()) {
    if (TextoCampo(sc, CGSC::MES) != mm || TextoCampo(sc, CGSC::TIPO) != t) return false;
    if (!sc.IsDeleted()) return true;
  }
  return false;
}

// Positions LAPL on the line, inserting it with the name when missing.
void GaranteLinhaPlano(TContextoLalur& c, const char* codigo, const char* nome) {
  c.lapl.SetIndexName(LAPL::TagA);
  if (c.lapl.LocalizaChave({QString::fromLatin1(codigo)})) return;
  c.lapl.Append();
  c.lapl.FieldByName(LAPL::CODIGO)->SetAsString(QString::fromLatin1(codigo));
  c.lapl.FieldByName(LAPL::NOME)->SetAsString(QString::fromUtf8(nome));
  c.Diario->Posta(c.lapl);
}

// Movement of a ledger account in the period, ordinary entries only.
qint64 MovimentoContaPeriodo(TContextoLalur& c, const QString& conta, bool primeiro) {
  TSaldoMes ate, antes;
  SaldoContaMes(conta, c.D.month(), msMovimento, ate, c.Grupos, c.cgsc);
  SaldoContaMes(conta, primeiro ? 0 : c.S.month(), msMovimento, antes, c.Grupos, c.cgsc);
  return Centavos(ate.SaldoAtual) - Centavos(antes.SaldoAtual);
}

void InsereLinhaB(TContextoLalur& c, const QDate& data, const QString& conta,
                  const QString& sequencia, const QString& historico, double saldo,
                  const TDataSet* origem) {
  TZrTable& m = c.lalm;
  m.Append();
  m.FieldByName(LALM::TIPOLIVRO)->SetAsString(QString::fromLatin1(LALM::ParteB));
  m.FieldByName(LALM::DATAENC)->SetAsDate(c.D);
  m.FieldByName(LALM::DATA)->SetAsDate(data);
  m.FieldByName(LALM::CONTALALUR)->SetAsString(conta);
  m.FieldByName(LALM::SEQUENCIA)->SetAsString(sequencia);
  m.FieldByName(LALM::HISTORICO)->SetAsString(historico.left(203));
  m.FieldByName(LALM::SALDO)->SetAsFloat(saldo);
  if (origem) {
    auto copia = [&](const char* de, const char* para) {
      const TField* f = origem->FieldByName(QString::fromLatin1(de));
      if (!f->IsNull()) m.FieldByName(QString::fromLatin1(para))->SetAsFloat(f->AsFloat());
    };
    copia(LALB::VRDEBITO, LALM::DEBITO);
    copia(LALB::VRCREDITO, LALM::CREDITO);
    copia(LALB::BASECOR, LALM::BASECOR);
    copia(LALB::COEFICIENT, LALM::COEFICIENT);
    m.FieldByName(LALM::MESCOR)->SetAsString(TextoCampo(*origem, LALB::MESCORRECA));
  }
  c.Diario->Posta(m);
}

// The account's postings from f to D as "B" lines.
void CopiaLancamentosParteB(TContextoLalur& c, const QString& conta, const QDate& f) {
  TZrTable& b = c.lalb;
  b.SetIndexName(LALB::TagA);
  b.SetRange({conta, f}, {conta, c.D});
  for (b.First(); !b.Eof(); b.Next()) {
    if (b.IsDeleted()) continue;
    InsereLinhaB(c, DataProc(b, LALB::DATA), conta, TextoCampo(b, LALB::SEQUENCIA),
                 TextoCampo(b, LALB::HISTORICO), b.FieldByName(LALB::SALDO)->AsFloat(), &b);
  }
  b.CancelRange();
}

struct TCorridaLalur {
  TContextoLalur c;
  bool apenasPeriodo = false;
  int indice = -1;  // of D in the list
  bool anual = false;
};

bool AbreTabelasProc(TContextoLalur& c) {
  const QString& e = c.Empresa;
  const QString& a = c.Ano;
  return AbrePercentuaisLalur(c.gepl) && AbreSaldos(c.cgsc, e, a) &&
         AbreArquivo(c.cgcf, QStringLiteral("CGCF"), e, a, QString(), false, false, true) &&
         AbrePlanoLalur(c.lapl, e, a) && AbreAjustesParteA(c.lala, e, a) &&
         AbreContasParteB(c.lali, e, a) && AbreLancamentosParteB(c.lalb, e, a) &&
         AbreLinhasLalur(c.lalm, e, a) && AbreLancamentosMes(c.cgla, e, a, c.D.month());
}

// Closing kind, S, P, and the later-closing warning. False ends the run.
bool LocalizaEncerramento(TCorridaLalur& r, const std::vector<TEncerramentoLalur>& lista) {
  TContextoLalur& c = r.c;
  if (c.gepl.IsEmpty()) {
    c.gepl.Append();
    c.gepl.FieldByName(GEPL::DATA)->SetAsDate(QDate(1995, 1, 1));
    c.gepl.FieldByName(GEPL::PERCCOMP)->SetAsFloat(30);
    c.gepl.Post();
  }
  for (int k = 0; k < int(lista.size()); ++k)
    if (lista[size_t(k)].Data == c.D) r.indice = k;
  const QString naoAchou = QStringLiteral("Não foi possível encontrar o encerramento do mês de ");
  if (r.indice < 0) {
    *c.Mensagem = naoAchou + NomeMes(c.D.month());
    return false;
  }
  r.anual = lista[size_t(r.indice)].Anual;
  if (!TemSaldosProc(c.cgsc, c.D.month(), r.anual ? "3" : "2")) {
    *c.Mensagem = naoAchou + NomeMes(c.D.month());
    return false;
  }
  if (r.indice == 0) {
    c.S = QDate(c.D.year(), 1, 1);
    c.P = c.S;
  } else {
    const TEncerramentoLalur& anterior = lista[size_t(r.indice - 1)];
    c.S = anterior.Data;
    c.P = c.S.addDays(1);
    if (!TemSaldosProc(c.cgsc, c.S.month(), anterior.Anual ? "3" : "2")) {
      *c.Mensagem = naoAchou + NomeMes(c.S.month());
      return false;
    }
    if (!LalurEmitido(c.lalm, c.S)) {
      *c.Mensagem = QStringLiteral("O Lalur de ") + NomeMes(c.S.month()) +
                    QStringLiteral(" não foi emitido!");
      return false;
    }
  }
  bool avisa = r.indice + 1 < int(lista.size()) && lista[size_t(r.indice + 1)].Emitido;
  // Manual part B accounts dated after D are removed too: they call for the warning as well.
  auto posterior = [&](const TDataSet& t) { return DataProc(t, "DATA") > c.D; };
  if (!avisa) avisa = ContaLinhasLalur(c.lalb, posterior) > 0 || ContaLinhasLalur(c.lali, posterior) > 0;
  return !avisa || ConfirmaContinuarLalur(AvisoEncerramentoPosterior());
}

void ApagaAnteriores(TContextoLalur& c) {
  ApagaLalurDesde(c.lalm, &c.lalb, &c.lali, c.D, c.P, c.D, *c.Diario, {});
  c.lalm.SetIndexName(LALM::TagA);
  c.lalb.SetIndexName(LALB::TagA);
  c.lali.SetIndexName(LALI::TagA);
}

// The result a closing carried to the accumulated profit or loss: the last entry of its
// document in the month's entries.
qint64 ResultadoDocumento(TContextoLalur& c, TZrTable& cgla, bool anual) {
  const QString doc = QString::fromLatin1(anual ? DocEncerramentoAnual : DocEncerramentoMensal);
  cgla.SetIndexName(QString::fromLatin1(CGLA::TagDocLanc));
  cgla.SetRange({doc, QStringLiteral("00000")}, {doc, QStringLiteral("99999")});
  qint64 r = 0;
  for (cgla.Last(); !cgla.Bof(); cgla.Prior()) {
    if (cgla.IsDeleted()) continue;
    const QString g = c.Grupos[2].trimmed();
    const QString deb = TextoCampo(cgla, CGLA::DEB), cred = TextoCampo(cgla, CGLA::CRED);
    const qint64 v = std::abs(Centavos(cgla.FieldByName(CGLA::VALOR)->AsFloat()));
    if (!g.isEmpty() && deb.startsWith(g))
      r = -v;
    else if (!g.isEmpty() && cred.startsWith(g))
      r = v;
    break;
  }
  cgla.CancelRange();
  return r;
}

// Result of the period from the last entry of the closing document. The annual closing
// carries the whole year: after monthly closings its period's result is what they did not
// carry already.
qint64 ResultadoPeriodo(TContextoLalur& c, const TCorridaLalur& corrida,
                        const std::vector<TEncerramentoLalur>& lista) {
  qint64 r = ResultadoDocumento(c, c.cgla, corrida.anual);
  if (!corrida.anual) return r;
  for (int k = 0; k < corrida.indice; ++k) {
    const TEncerramentoLalur& e = lista[size_t(k)];
    if (e.Anual) continue;
    TZrTable mes;
    if (!AbreLancamentosMes(mes, c.Empresa, c.Ano, e.Data.month()))
      throw std::runtime_error("lançamentos do mês do encerramento");
    r -= ResultadoDocumento(c, mes, false);
  }
  return r;
}

void LinhasDoPlano(TContextoLalur& c, const char* ini, const char* fim, qint64& soma,
                   qint64& somaCs, bool primeiro) {
  c.lapl.SetIndexName(LAPL::TagA);
  c.lapl.SetRange({QString::fromLatin1(ini)}, {QString::fromLatin1(fim)});
  struct TLinhaPlano {
    QString codigo, nome;
    qint64 m;
    bool foraCs;
  };
  std::vector<TLinhaPlano> linhas;
  for (c.lapl.First(); !c.lapl.Eof(); c.lapl.Next()) {
    if (c.lapl.IsDeleted()) continue;
    const QDate desativar = DataProc(c.lapl, LAPL::DESATIVAR);
    if (desativar.isValid() && desativar <= c.D) continue;
    const QString conta = TextoCampo(c.lapl, LAPL::CONTA);
    if (conta.isEmpty()) continue;
    linhas.push_back({TextoCampo(c.lapl, LAPL::CODIGO), TextoCampo(c.lapl, LAPL::NOME), 0,
                      TextoCampo(c.lapl, LAPL::DELCSBCN) == QLatin1String("S")});
    linhas.back().m = MovimentoContaPeriodo(c, conta, primeiro);
  }
  c.lapl.CancelRange();
  for (const TLinhaPlano& l : linhas) {
    if (l.m == 0) continue;
    const double v = Reais(l.m);
    c.LinhaA(l.codigo, ProximaSequenciaLivro(c.lalm, c.D, l.codigo, c.D), c.D, l.nome, &v);
    soma += l.m;
    if (!l.foraCs) somaCs += l.m;
  }
}

void AjustesManuais(TContextoLalur& c, const char* ini, const char* fim, qint64& soma,
                    qint64& somaCs) {
  c.lala.SetIndexName(LALA::TagC);
  c.lala.SetRange({c.P}, {c.D});
  struct TAjuste {
    QString conta, hist;
    QDate data;
    qint64 valor;
  };
  std::vector<TAjuste> v;
  for (c.lala.First(); !c.lala.Eof(); c.lala.Next()) {
    if (c.lala.IsDeleted()) continue;
    const QString conta = TextoCampo(c.lala, LALA::CTALALUR);
    if (conta < QLatin1String(ini) || conta > QLatin1String(fim)) continue;
    v.push_back({conta, TextoCampo(c.lala, LALA::HISTORICO), DataProc(c.lala, LALA::DATA),
                 Centavos(c.lala.FieldByName(LALA::VALOR)->AsFloat())});
  }
  c.lala.CancelRange();
  for (const TAjuste& a : v) {
    const double valor = Reais(a.valor);
    c.LinhaA(a.conta, ProximaSequenciaLivro(c.lalm, c.D, a.conta, a.data), a.data, a.hist, &valor);
    soma += a.valor;
    if (!c.ForaDaCs(a.conta)) somaCs += a.valor;
  }
}

// The share of GEPL in force at D (the first row when all are later).
double PercentualCompensacao(TContextoLalur& c) {
  c.gepl.SetIndexName(GEPL::TagA);
  c.gepl.Last();
  while (DataProc(c.gepl, GEPL::DATA) > c.D) {
    c.gepl.Prior();
    if (c.gepl.Bof()) break;  // rests on the first row
  }
  return c.gepl.FieldByName(GEPL::PERCCOMP)->AsFloat();
}

void ParteBDoLivro(TContextoLalur& c, bool apenasPeriodo) {
  std::vector<QString> contas;
  c.lali.SetIndexName(LALI::TagA);
  for (c.lali.First(); !c.lali.Eof(); c.lali.Next())
    if (!c.lali.IsDeleted()) contas.push_back(TextoCampo(c.lali, LALI::CODIGO));
  for (const QString& conta : contas) {
    if (!apenasPeriodo) {
      CopiaLancamentosParteB(c, conta, QDate(1, 1, 1));
      continue;
    }
    // The balance at S opens the account (on the first closing it holds the postings of
    // 1 January, the year's opening); its postings after S follow, whatever that balance,
    // so a zeroed account that moves again still shows its new postings.
    bool tem = false;
    const double saldo = SaldoParteB(c.lalb, conta, c.S, &tem);
    if (tem && Centavos(saldo) != 0)
      InsereLinhaB(c, c.S, conta, QStringLiteral("00"),
                   QStringLiteral("Saldo em ") + c.S.toString(QStringLiteral("dd/MM/yyyy")), saldo,
                   nullptr);
    CopiaLancamentosParteB(c, conta, c.S.addDays(1));
  }
}

bool ExecutaProcessamentoLalur(TCorridaLalur& r, QProgressBar* barra, const std::vector<TEncerramentoLalur>& lista) {
  TContextoLalur& c = r.c;
  if (barra) barra->setMaximum(100);
  CarregaGruposConta(c.Empresa, c.Ano, c.Grupos);
  try {
    if (!AbreTabelasProc(c)) {
      c.Mensagem_("Falha ao abrir as tabelas do Lalur");
      return false;
    }
  } catch (const std::exception&) {
    c.Mensagem_("Falha ao abrir as tabelas do Lalur");
    return false;
  }
  if (!LocalizaEncerramento(r, lista)) return false;

  dbe::TBatchScope escopo;
  TDesfazer desfazer;
  TDiarioLalur diario(desfazer);
  c.Diario = &diario;
  try {
    PassoProc(barra, 10);
    c.Mensagem_("Erro ao inicilalizar as tabelas do LALUR!");
    dbe::NameOperation(c.lalm, PalavrasProcessamentoLalur(c.D));
    ApagaAnteriores(c);
    MostraProgressoProc(barra, 10);

    PassoProc(barra, 20);
    c.Mensagem_("Erro ao recuperar o lucro/prejuízo da contabiliddade!");
    const qint64 resultado = ResultadoPeriodo(c, r, lista);
    c.Mensagem_("Erro ao criar o registro do lucro/prejuizo");
    const char* linhaResultado = resultado >= 0 ? LinhaLalur::LucroPeriodo : LinhaLalur::PrejuizoPeriodo;
    c.lapl.SetIndexName(LAPL::TagA);
    QString nomeResultado;
    if (c.lapl.LocalizaChave({QString::fromLatin1(linhaResultado)}))
      nomeResultado = TextoCampo(c.lapl, LAPL::NOME);
    else
      nomeResultado = resultado >= 0 ? QStringLiteral("LUCRO DO PERIODO") : QStringLiteral("PREJUIZO DO PERIODO");
    MostraProgressoProc(barra, 20);

    PassoProc(barra, 30);
    c.Mensagem_("Erro ao calcular as adições!");
    LinhasDoPlano(c, LinhaLalur::AdicoesIni, LinhaLalur::AdicoesFim, c.AdicoesA, c.AdicoesACs, r.indice == 0);
    c.Mensagem_("Erro ao calcular as exclusãoes!");
    LinhasDoPlano(c, LinhaLalur::ExclusoesIni, LinhaLalur::ExclusoesFim, c.ExclusoesA, c.ExclusoesACs, r.indice == 0);
    MostraProgressoProc(barra, 30);

    PassoProc(barra, 40);
    c.Mensagem_("Erro ao calcular as adições!");
    AjustesManuais(c, LinhaLalur::AdicoesIni, LinhaLalur::AdicoesFim, c.AdicoesA, c.AdicoesACs);
    c.Mensagem_("Erro ao calcular as exclusãoes!");
    AjustesManuais(c, LinhaLalur::ExclusoesIni, LinhaLalur::ExclusoesFim, c.ExclusoesA, c.ExclusoesACs);
    MostraProgressoProc(barra, 40);

    PassoProc(barra, 45);
    c.Mensagem_("Erro ao processar as adições da parte B");
    ProcessaParteB(c, QLatin1Char('2'), c.AdicoesB, c.AdicoesBCs);
    MostraProgressoProc(barra, 45);
    PassoProc(barra, 50);
    c.Mensagem_("Erro ao processar as exclusões da parte B");
    ProcessaParteB(c, QLatin1Char('3'), c.ExclusoesB, c.ExclusoesBCs);
    MostraProgressoProc(barra, 50);

    PassoProc(barra, 80);
    c.Base = resultado + c.AdicoesA - c.ExclusoesA + c.AdicoesB - c.ExclusoesB;
    c.BaseCs = resultado + c.AdicoesACs - c.ExclusoesACs + c.AdicoesBCs - c.ExclusoesBCs;
    c.Mensagem_("Erro ao acessar a tabela GEPL!");
    c.Limite = c.LimiteCs = 0;
    if (c.Base > 0 || c.BaseCs > 0) {
      const double p = PercentualCompensacao(c);
      // Each limit is a share of its own base.
      if (c.Base > 0) c.Limite = Centavos(PercentualArredondado(Reais(c.Base), p));
      if (c.BaseCs > 0) c.LimiteCs = Centavos(PercentualArredondado(Reais(c.BaseCs), p));
    }
    CompensaPrejuizo(c);
    CompensaBaseNegativa(c);

    c.lapl.SetIndexName(LAPL::TagA);
    c.Mensagem_("Erro ao criar o registro de compensação!");
    const qint64 t = c.TotalCompensacao;
    if (t > 0) {
      GaranteLinhaPlano(c, LinhaLalur::TotalCompensacao, NomeTotalCompensacao);
      const double v = Reais(t);
      c.LinhaA(QString::fromLatin1(LinhaLalur::TotalCompensacao), QString(), c.D,
               TextoCampo(c.lapl, LAPL::NOME), &v);
    }
    c.Mensagem_("Erro ao criar o registro do lucro/prejuízo real!");
    if (t > 0)
      GaranteLinhaPlano(c, LinhaLalur::LucroAntesCompensacao, NomeLucroAntesCompensacao);
    else if (c.Base >= 0)
      GaranteLinhaPlano(c, LinhaLalur::LucroResultado, NomeLucroResultado);
    else
      GaranteLinhaPlano(c, LinhaLalur::PrejuizoResultado, NomePrejuizoResultado);
    const double base = Reais(c.Base);
    c.LinhaA(TextoCampo(c.lapl, LAPL::CODIGO), QString(), c.D, TextoCampo(c.lapl, LAPL::NOME),
             &base);
    if (t > 0) {
      GaranteLinhaPlano(c, LinhaLalur::LucroResultado, NomeLucroResultado);
      const double real = Reais(c.Base - t);
      c.LinhaA(TextoCampo(c.lapl, LAPL::CODIGO), QString(), c.D, TextoCampo(c.lapl, LAPL::NOME),
               &real);
    }
    MostraProgressoProc(barra, 80);

    PassoProc(barra, 100);
    c.Mensagem_("Erro ao processar a parte B!");
    ParteBDoLivro(c, r.apenasPeriodo);

    // The issued marker goes last: only a complete run counts as issued.
    c.Mensagem_("Erro ao criar o registro do lucro/prejuizo");
    const double vr = Reais(resultado);
    c.LinhaA(QString::fromLatin1(linhaResultado), QString(), c.D, nomeResultado, &vr);
    desfazer.Confirma();
    escopo.End();
  } catch (...) {
    if (c.Mensagem->trimmed().isEmpty()) c.Mensagem_("Erro ao processar o LALUR");
    QString falha;
    desfazer.Desfaz(&falha);
    return false;
  }
  MostraProgressoProc(barra, 100);
  c.Mensagem->clear();
  return true;
}

}  // namespace

bool TContextoLalur::ForaDaCs(const QString& linha) {
  const QString tag = lapl.IndexName();
  if (tag != QLatin1String(LAPL::TagA)) lapl.SetIndexName(LAPL::TagA);
  const bool fora =
      lapl.LocalizaChave({linha}) && TextoCampo(lapl, LAPL::DELCSBCN) == QLatin1String("S");
  if (tag != QLatin1String(LAPL::TagA)) lapl.SetIndexName(tag);
  return fora;
}

void TContextoLalur::LinhaA(const QString& conta, const QString& sequencia, const QDate& data,
                            const QString& historico, const double* saldo) {
  lalm.Append();
  lalm.FieldByName(LALM::TIPOLIVRO)->SetAsString(QString::fromLatin1(LALM::ParteA));
  lalm.FieldByName(LALM::DATAENC)->SetAsDate(D);
  lalm.FieldByName(LALM::DATA)->SetAsDate(data);
  lalm.FieldByName(LALM::CONTALALUR)->SetAsString(conta);
  lalm.FieldByName(LALM::SEQUENCIA)->SetAsString(sequencia);
  lalm.FieldByName(LALM::HISTORICO)->SetAsString(historico.left(203));
  if (saldo) lalm.FieldByName(LALM::SALDO)->SetAsFloat(*saldo);
  Diario->Posta(lalm);
}

bool ProcessaLalur(const QString& empresa, const QString& ano, bool apenasPeriodo, const QDate& d,
                   QProgressBar* progresso, const std::vector<TEncerramentoLalur>& lista,
                   QString& mensagem) {
  auto r = std::make_unique<TCorridaLalur>();
  r->c.Empresa = empresa;
  r->c.Ano = ano;
  r->c.D = d;
  r->c.Mensagem = &mensagem;
  r->apenasPeriodo = apenasPeriodo;
  return ExecutaProcessamentoLalur(*r, progresso, lista);
}

bool ProcessaLalur(const QString& empresa, const QString& ano, bool apenasPeriodo, const QDate& d,
                   QProgressBar* progresso, const QComboBox* lista, QString& mensagem) {
  return ProcessaLalur(empresa, ano, apenasPeriodo, d, progresso, EncerramentosDaLista(lista),
                       mensagem);
}
