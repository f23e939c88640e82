#include "journal/consolidacao.h"

#include <QDir>
#include <map>
#include <set>
#include <stdexcept>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "core/estruturas.h"
#include "core/mesencerrado.h"
#include "core/posse.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/consolidacao_interno.h"
#include "journal/tabelas.h"
#include "journal/transferencia_arquivos.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treefile.h"

using namespace consolidacao_interno;

namespace {

// Calls f for every company of GECE in code order.
template <class F>
void ParaCadaEmpresa(F f) {
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return;
  for (t.First(); !t.Eof(); t.Next()) f(t);
}

}  // namespace

QStringList EmpresasCentralizadoras() {
  QStringList l;
  ParaCadaEmpresa([&](TZrTable& t) {
    if (TextoCampo(t, "CODCENTRAL").isEmpty())
      l << TextoCampo(t, "CODIGO") + QStringLiteral(" - ") + TextoCampo(t, "NOME");
  });
  return l;
}

std::vector<TMembroConsolidacao> MembrosConsolidacao(const QString& central) {
  std::vector<TMembroConsolidacao> v;
  ParaCadaEmpresa([&](TZrTable& t) {
    if (!central.isEmpty() && TextoCampo(t, "CODCENTRAL") == central)
      v.push_back({TextoCampo(t, "CODIGO"), TextoCampo(t, "ANOCTB")});
  });
  return v;
}

namespace {

QString AnoDaEmpresa(const QString& codigo) {
  QString ano;
  ParaCadaEmpresa([&](TZrTable& t) {
    if (TextoCampo(t, "CODIGO") == codigo) ano = TextoCampo(t, "ANOCTB");
  });
  return ano;
}

}  // namespace

QString TConsolidacao::Verifica(const TOpcoesConsolidacao& o,
                                std::vector<TMembroConsolidacao>* membros) {
  if (o.ItemCentral.trimmed().isEmpty())
    return QStringLiteral("Empresa consolizadora ainda não foi selecionada.");
  if (o.MesInicial > o.MesFinal)
    return QStringLiteral("Mês Inicial está maior que mês Final. Proceda a correção !");
  if (o.MesInicial < 1 || o.MesFinal > 12) return QStringLiteral("Mês inválido.");
  const std::vector<TMembroConsolidacao> v = MembrosConsolidacao(o.Central());
  if (v.empty())
    return QStringLiteral("Não existem empresas vinculadas à empresa ") + o.ItemCentral +
           QStringLiteral(
               ".\rPara efetuar a CONSOLIDAÇÃO, associe as Matrizes e Filiais nesta empresa "
               "Centralizadora pelo módulo de cadastro de empresas no menu \"GERAL\".");
  // Members of another fiscal year would mix two years' balances and entries.
  const QString ano = AnoDaEmpresa(o.Central());
  for (const TMembroConsolidacao& m : v)
    if (m.Ano != ano)
      return QStringLiteral(
                 "A empresa %1 está no ano %2 e a empresa centralizadora no ano %3.\rTodas as "
                 "empresas vinculadas devem estar no mesmo ano da centralizadora para a "
                 "CONSOLIDAÇÃO.")
          .arg(m.Codigo, m.Ano, ano);
  try {
    TContextoMes::DaEmpresa(o.Central(), ano, o.MesInicial);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  // the central's entries of the range are replaced: a closed month would lose its closing
  for (int m = o.MesInicial; m <= o.MesFinal; ++m)
    if (const QString recusa = RecusaPostagemMesEncerrado(o.Central(), ano, m); !recusa.isEmpty())
      return recusa;
  if (membros) *membros = v;
  return {};
}

QString MensagemConsolidacaoInterrompida(const QString& falha, bool desfeita) {
  QString m = falha.isEmpty() ? QStringLiteral("A consolidação foi interrompida.")
                              : QStringLiteral("A consolidação falhou: ") + falha + QLatin1Char('.');
  if (desfeita) return m + QStringLiteral("\rA empresa centralizadora ficou como estava.");
  return m + QStringLiteral(
                 "\rA empresa centralizadora voltará a ficar como estava na próxima vez que "
                 "for aberta.");
}

TFimConsolidacao TConsolidacao::Executa(const TOpcoesConsolidacao& o, QString& erro) {
  std::vector<TMembroConsolidacao> membros;
  erro = Verifica(o, &membros);
  if (!erro.isEmpty()) return TFimConsolidacao::Falhou;
  const QString ano = AnoDaEmpresa(o.Central());
  TExecucao x{*this, o, membros, o.Central(), ano,
              TContextoMes::DaEmpresa(o.Central(), ano, o.MesInicial)};
  auto fase = [this](int f) {
    if (Fase) Fase(f);
  };
  // The central company is rebuilt in place under its hold, with copies of its tables taken
  // first: a failure or a cancellation puts them back, and so does the next open after a
  // crash. The run is whole or undone.
  const QString pastaEmp = DiretorioDados + o.Central() + QLatin1Char('/');
  const QString pastaAno = pastaEmp + ano + QLatin1Char('/');
  platform::os::MakeTreeFolder(pastaAno);
  dbe::TFolderHold posse;
  try {
    posse.Take({pastaEmp, pastaAno}, 0, dbe::TOwnTables::Refuse);
  } catch (const dbe::EFolderHeld& e) {
    erro = MensagemEmUso(e) + QStringLiteral("\rA empresa centralizadora não foi alterada.");
    return TFimConsolidacao::Falhou;
  }
  TDesfazArquivos desfaz(
      pastaEmp, PalavrasTroca(QStringLiteral("CONSOLIDACAO"), o.Central(), ano,
                              TextoMes(o.MesInicial) + u'-' + TextoMes(o.MesFinal)));
  try {
    for (const char* t : {"CGPC", "CGCC", "CGRC", "CGSC"}) desfaz.Guarda(pastaAno, QLatin1String(t));
    for (int m = o.MesInicial; m <= o.MesFinal; ++m)
      for (const char* t : {"CGLA", "CGLC", "CGLS", "CGMM"})
        desfaz.Guarda(pastaAno, QLatin1String(t) + TextoMes(m));
    desfaz.Arma();
  } catch (const std::exception& e) {
    erro = QStringLiteral("Não foi possível guardar os arquivos da empresa centralizadora: ") +
           QString::fromUtf8(e.what()) + QStringLiteral(".\rA empresa centralizadora não foi alterada.");
    desfaz.Restaura();
    return TFimConsolidacao::Falhou;
  }
  QString falha;
  bool feito = false;
  try {
    dbe::TBatchScope lote;
    do {
      fase(1);
      if (!x.Tabela(QStringLiteral("CGPC"),
                    QStringLiteral("Apagando Plano de Contas da empresa Centralizadora..."),
                    QStringLiteral("Inserindo Contas da empresa %1 no Plano da centralizadora...")))
        break;
      fase(2);
      if (!x.Tabela(QStringLiteral("CGCC"),
                    QStringLiteral("Apagando C. Custo da empresa Centralizadora..."),
                    QStringLiteral("Inserindo C.Custos da empresa %1 na empresa centralizadora...")))
        break;
      fase(3);
      if (!x.Tabela(QStringLiteral("CGRC"), {}, {})) break;
      fase(4);
      if (!x.SaldosIniciais()) break;
      fase(5);
      if (!x.Lancamentos()) break;
      feito = true;
    } while (false);
    lote.End();
  } catch (const std::exception& e) {
    falha = MotivoFalhaTabela(e);
    feito = false;
    if (falha.isEmpty()) falha = QStringLiteral("erro desconhecido");
  }
  if (!feito) {
    // The run's tables are closed: every copy can go back.
    erro = MensagemConsolidacaoInterrompida(falha, desfaz.Restaura());
    return falha.isEmpty() ? TFimConsolidacao::Cancelada : TFimConsolidacao::Falhou;
  }
  try {
    desfaz.Confirma();
  } catch (const std::exception& e) {
    erro = MensagemConsolidacaoInterrompida(MotivoFalhaTabela(e), desfaz.Restaura());
    return TFimConsolidacao::Falhou;
  }
  fase(6);
  return TFimConsolidacao::Concluida;
}

bool TConsolidacao::TExecucao::Tabela(const QString& arquivo, const QString& apagando,
                                      const QString& inserindo) {
  if (Parar()) return false;
  Passo(apagando);
  TZrTable destino;
  AbreTabelaAno(destino, arquivo, central, ano);
  EsvaziaTabela(destino);
  for (const TMembroConsolidacao& m : membros) {
    if (!inserindo.isEmpty()) Passo(inserindo.arg(m.Codigo));
    TZrTable origem;
    if (AbreTabelaAnoExistente(origem, arquivo, m.Codigo, m.Ano) &&
        !AcrescentaOuAtualiza(origem, destino, [this] { return Parar(); }))
      return false;
    if (Parar()) return false;
  }
  return true;
}

bool TConsolidacao::TExecucao::SaldosIniciais() {
  QStringList codigos;
  {
    TZrTable plano;
    AbreTabelaAno(plano, QStringLiteral("CGPC"), central, ano);
    for (plano.First(); !plano.Eof(); plano.Next())
      if (const QString c = TextoCampo(plano, "CODIGO"); !c.isEmpty()) codigos << c;
  }
  TZrTable saldos;
  AbreSaldos(saldos, central, ano);
  std::set<QString> meses{QString::fromLatin1(CGSC::MesAbertura)};
  for (int m = o.MesInicial; m <= o.MesFinal; ++m) meses.insert(TextoMes(m));
  ApagaMesesSaldos(saldos, meses);

  std::map<QString, qint64> abertura;  // present only for codes some member opens
  for (const TMembroConsolidacao& m : membros) {
    Passo(QStringLiteral("Gravando Saldos Iniciais da empresa %1...").arg(m.Codigo));
    TZrTable membro;
    if (AbreTabelaAnoExistente(membro, QStringLiteral("CGSC"), m.Codigo, m.Ano)) {
      for (int i = 0; i < codigos.size(); ++i) {
        if (LocalizaSaldo(membro, codigos[i], CGSC::MesAbertura, CGSC::TipoMovimento)) {
          const TField* d = membro.FieldByName(CGSC::DEBITO);
          abertura[codigos[i]] += CentavosDoCampo(d);
        }
        Progresso(i + 1, int(codigos.size()));
        if (Parar()) return false;
      }
    }
    if (Parar()) return false;
  }
  for (const auto& [conta, centavos] : abertura) {
    saldos.Append();
    saldos.FieldByName(CGSC::CONTAS)->SetAsString(conta);
    saldos.FieldByName(CGSC::MES)->SetAsString(CGSC::MesAbertura);
    saldos.FieldByName(CGSC::TIPO)->SetAsString(CGSC::TipoMovimento);
    saldos.FieldByName(CGSC::DEBITO)->SetAsFloat(Reais(centavos));
    saldos.Post();
  }
  return true;
}
