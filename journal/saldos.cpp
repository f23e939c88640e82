#include "journal/saldos.h"

#include <QHash>
#include <array>
#include <span>
#include <stdexcept>
#include <typeinfo>

#include "core/arquivoslivros.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "dbfengine/dbftable.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/syncscope.h"

namespace {

// Whether the table's order is the accounts' tag, in any case.
bool NaTagConta(const QString& tag) {
  return SameNameAnyCase(tag, QLatin1StringView(CGSC::TagConta));
}

QStringView SemBrancosDireita(QStringView v) {
  while (v.endsWith(QLatin1Char(' '))) v.chop(1);
  return v;
}

// Texts are compared without trailing blanks, whether the table trims its fields or not.
QString ChaveConta(const QString& conta) {
  const QStringView c = SemBrancosDireita(conta);
  return c.size() == conta.size() ? conta : c.toString();
}

// The field names as texts once: FieldByName takes a QString, and a post looks them up for
// every row it touches.
struct TNomesSaldo {
  QString contas = QLatin1String(CGSC::CONTAS), mes = QLatin1String(CGSC::MES),
          tipo = QLatin1String(CGSC::TIPO), debito = QLatin1String(CGSC::DEBITO),
          credito = QLatin1String(CGSC::CREDITO);
};
const TNomesSaldo& Nomes() {
  static const TNomesSaldo nomes;
  return nomes;
}

// FindKey on the active tag CGSCA with the key written as the row's own fields are
// (SetAsString), without FindKey's variants: it runs for every row a post touches.
bool BuscaChave(dbe::TTable& tabela, const QString& conta, const QString& mes,
                const QString& tipo) {
  return tabela.GotoKeyTexts({{Nomes().contas, conta}, {Nomes().mes, mes}, {Nomes().tipo, tipo}});
}

QString SaldosTexto(const TField* campo) {
  return ChaveConta(campo->AsString());
}

// SaldosTexto(campo) == texto, without the trimmed copy.
bool MesmoTexto(const TField* campo, const QString& texto) {
  const QString lido = campo->AsString();
  return SemBrancosDireita(lido) == QStringView(texto);
}

// A float field answers 0 for no value itself: one read of the row's bytes, not two.
bool LeZeroSemValor(const TField* campo) {
  return typeid(*campo) == typeid(TFloatField);
}

double SaldosValor(const TField* campo) {
  if (LeZeroSemValor(campo)) return campo->AsFloat();
  return campo->IsNull() ? 0.0 : campo->AsFloat();
}

// Totals are kept in cents: a row whose totals came back to zero is zero, whatever binary
// remainder the subtraction of floating-point values left.
bool Zerado(const TField* campo) {
  if (LeZeroSemValor(campo)) return Centavos(campo->AsFloat()) == 0;
  return campo->IsNull() || Centavos(campo->AsFloat()) == 0;
}

// campo moved by centavos, the result written as a whole number of cents.
void SomaCentavos(TField* campo, qint64 centavos) {
  campo->SetAsFloat(Reais(Centavos(SaldosValor(campo)) + centavos));
}

// Deleted rows stay in a dBASE file until it is packed; a table that shows them must not
// have them counted.
bool Apagado(TDataSet& dados) {
  auto* dbf = dynamic_cast<dbfengine::TXdDbfTable*>(&dados);
  return dbf && dbf->IsDeleted();
}

// Puts the table on the tag CGSCA and back on the caller's tag at the end.
class TTagGuardada {
 public:
  explicit TTagGuardada(dbe::TTable& tabela) : tabela_(tabela), tag_(tabela.IndexName()) {
    if (!NaTagConta(tag_)) tabela_.SetIndexName(CGSC::TagConta);
  }
  ~TTagGuardada() {
    try {
      if (tabela_.Active() && tabela_.IndexName() != tag_) tabela_.SetIndexName(tag_);
    } catch (...) {
    }
  }
  TTagGuardada(const TTagGuardada&) = delete;
  TTagGuardada& operator=(const TTagGuardada&) = delete;

 private:
  dbe::TTable& tabela_;
  QString tag_;
};

// The caller's record, found again after the query moved the cursor.
class TRegistroGuardado {
 public:
  explicit TRegistroGuardado(dbe::TTable& tabela) : tabela_(tabela) {
    marca_ = tabela_.GetBookmark();  // empty without a current record
  }
  ~TRegistroGuardado() {
    if (marca_.isEmpty()) return;
    try {
      tabela_.GotoBookmark(marca_);
    } catch (...) {
      // another station deleted it meanwhile: nothing to go back to
    }
  }
  TRegistroGuardado(const TRegistroGuardado&) = delete;
  TRegistroGuardado& operator=(const TRegistroGuardado&) = delete;

 private:
  dbe::TTable& tabela_;
  TBookmark marca_;
};

int MesDoTexto(const QString& mes) {
  bool ok = false;
  const int numero = mes.trimmed().toInt(&ok);
  if (!ok || numero < 0 || numero > 12)
    throw std::out_of_range("mês de saldo inválido: " + mes.toStdString());
  return numero;
}

void ConfereMes(int mes) {
  if (mes < 0 || mes > 12)
    throw std::out_of_range("mês de saldo fora de 0 a 12: " + std::to_string(mes));
}

// Whether a row of month m and kind t counts in the mode for the asked month.
bool Conta(int modo, int m, const QString& t, int mesPedido) {
  if (t == QLatin1String("1")) return true;
  switch (modo) {
    case msEncerramentosAnteriores:
      return t == QLatin1String("2") && m < mesPedido;
    case msTodos:
      return true;
    case msSemAnual:
      return t != QLatin1String("3");
    case msSemMensal:
      return t != QLatin1String("2");
    default:
      return false;
  }
}

// The monthly sums of one account's rows and the balance walk through them.
struct TSomasMensais {
  std::array<double, 13> debito{};
  std::array<double, 13> credito{};

  // Reads the current row of dados; false when it ends the scan (another account, a later
  // month).
  bool Acumula(const TDataSet& dados, const QString& conta, int mes, int modo) {
    const TField* fMes = dados.FieldByName(Nomes().mes);
    const TField* fTipo = dados.FieldByName(Nomes().tipo);
    if (fMes->IsNull() || fTipo->IsNull() || SaldosTexto(fMes) == QLatin1String(CGSC::MesAbertura))
      return true;
    if (SaldosTexto(dados.FieldByName(Nomes().contas)) != conta) return false;
    bool ok = false;
    const int m = fMes->AsString().trimmed().toInt(&ok);
    if (ok && m > mes) return false;
    // a month that is no number of 1..12 has no place among the sums
    if (!ok || m < 1) return true;
    if (Conta(modo, m, fTipo->AsString().trimmed(), mes)) {
      debito[size_t(m)] += SaldosValor(dados.FieldByName(Nomes().debito));
      credito[size_t(m)] += SaldosValor(dados.FieldByName(Nomes().credito));
    }
    return true;
  }

  void Fecha(int sinal, int mes, TSaldoMes& saldo) const {
    for (int s = 1; s <= mes; ++s) {
      saldo.SaldoAnterior = saldo.SaldoAtual;
      saldo.MovDebito = debito[size_t(s)];
      saldo.MovCredito = credito[size_t(s)];
      saldo.SaldoAtual = AplicaSinal(1, AplicaSinal(sinal, saldo.MovDebito) + saldo.SaldoAnterior -
                                            AplicaSinal(sinal, saldo.MovCredito));
    }
  }
};

// What a change adds to each side of a row; *antes receives the side's value before it.
struct TMudanca {
  qint64 debito = 0, credito = 0;
  qint64* antesDebito = nullptr;
  qint64* antesCredito = nullptr;
};

// Adds m to the row the search found, written in place under the lock the search took, when
// the table allows it (see TTable::SetNumbersInPlace).
bool SomaNoLugar(dbe::TTable& tabela, const TMudanca& m) {
  ::TField* campos[] = {tabela.FieldByName(Nomes().debito), tabela.FieldByName(Nomes().credito)};
  return tabela.SetNumbersInPlace(campos, [&m](std::span<double> v) {
    if (m.antesDebito) *m.antesDebito = Centavos(v[0]);
    if (m.antesCredito) *m.antesCredito = Centavos(v[1]);
    if (m.debito) v[0] = Reais(Centavos(v[0]) + m.debito);
    if (m.credito) v[1] = Reais(Centavos(v[1]) + m.credito);
  });
}

enum class TAchado { nada, somado, emEdicao };

// Finds the live row (conta, mes, tipo) under its record lock and adds m to it in place, or
// leaves it in edit for the caller to add. A row another station deleted between the search
// and the lock is let go and searched again.
TAchado EditaSaldo(dbe::TTable& tabela, const QString& conta, const QString& mes,
                   const QString& tipo, const TMudanca& m) {
  dbe::TSearchForEdit busca(tabela);
  while (LocalizaSaldo(tabela, conta, mes, tipo)) {
    if (SomaNoLugar(tabela, m)) return TAchado::somado;
    tabela.Edit();
    if (!tabela.IsDeleted()) return TAchado::emEdicao;
    tabela.Cancel();
  }
  return TAchado::nada;
}

TMudanca MudancaDoCampo(const QString& campo, qint64 centavos, qint64* antigo = nullptr) {
  TMudanca m;
  if (campo == QLatin1String(CGSC::CREDITO)) {
    m.credito = centavos;
    m.antesCredito = antigo;
  } else {
    m.debito = centavos;
    m.antesDebito = antigo;
  }
  return m;
}

// Inserts the row with only the sides the change moves set (a row that moves neither gets
// its debit side, at zero). False when another station inserted the same row first (the key
// is unique): the caller then adds to that row.
bool InsereSaldo(dbe::TTable& tabela, const QString& conta, const QString& mes,
                 const QString& tipo, const TMudanca& m) {
  tabela.Append();
  if (m.debito || !m.credito) tabela.FieldByName(Nomes().debito)->SetAsFloat(Reais(m.debito));
  if (m.credito) tabela.FieldByName(Nomes().credito)->SetAsFloat(Reais(m.credito));
  tabela.FieldByName(Nomes().contas)->SetAsString(conta);
  tabela.FieldByName(Nomes().tipo)->SetAsString(tipo);
  tabela.FieldByName(Nomes().mes)->SetAsString(mes);
  try {
    tabela.Post();
  } catch (const dbe::EDbeError& e) {
    tabela.Cancel();
    if (e.kind() != dbe::TDbeErrorKind::KeyViolation) throw;
    return false;
  }
  return true;
}

void SomaNaLinha(dbe::TTable& tabela, const QString& conta, const QString& mes,
                 const QString& tipo, const TMudanca& m);

// The lowest record number of the live rows (conta, mes, tipo).
int PrimeiraLinha(dbe::TTable& tabela, const QString& conta, const QString& mes,
                  const QString& tipo) {
  int primeira = 0;
  if (!BuscaChave(tabela, conta, mes, tipo)) return 0;
  const TField* fConta = tabela.FieldByName(Nomes().contas);
  const TField* fMes = tabela.FieldByName(Nomes().mes);
  const TField* fTipo = tabela.FieldByName(Nomes().tipo);
  for (; !tabela.Eof(); tabela.Next()) {
    if (!MesmoTexto(fConta, conta) || !MesmoTexto(fMes, mes) || !MesmoTexto(fTipo, tipo)) break;
    if (!tabela.IsDeleted() && (primeira == 0 || tabela.RecNo() < primeira))
      primeira = tabela.RecNo();
  }
  return primeira;
}

// Two stations that found no row and inserted one at the same moment leave two rows under one
// key, which the tag does not refuse. Each looks once it has inserted: a row inserted later
// (records are only appended, so a higher record number) hands its totals to the first one
// and goes, so the stations go on adding to one row and nothing is counted apart.
void JuntaLinhaRepetida(dbe::TTable& tabela, const QString& conta, const QString& mes,
                        const QString& tipo, int nossa) {
  const int primeira = PrimeiraLinha(tabela, conta, mes, tipo);
  if (primeira == 0 || primeira >= nossa) return;
  tabela.SetRecNo(nossa);
  tabela.Edit();  // under its lock, as it is on disk: another station may have added to it
  if (tabela.IsDeleted()) {
    tabela.Cancel();
    return;
  }
  TMudanca m;
  m.debito = Centavos(SaldosValor(tabela.FieldByName(Nomes().debito)));
  m.credito = Centavos(SaldosValor(tabela.FieldByName(Nomes().credito)));
  tabela.Delete();
  if (m.debito || m.credito) SomaNaLinha(tabela, conta, mes, tipo, m);
}

// Adds the change to the row under its lock, inserting the row when missing; a row that
// appears between the search and the insert is found again and added to.
void SomaNaLinha(dbe::TTable& tabela, const QString& conta, const QString& mes,
                 const QString& tipo, const TMudanca& m) {
  for (;;) {
    const TAchado achado = EditaSaldo(tabela, conta, mes, tipo, m);
    if (achado == TAchado::somado) return;
    if (achado == TAchado::emEdicao) {
      TField* deb = tabela.FieldByName(Nomes().debito);
      TField* cred = tabela.FieldByName(Nomes().credito);
      if (m.antesDebito) *m.antesDebito = Centavos(SaldosValor(deb));
      if (m.antesCredito) *m.antesCredito = Centavos(SaldosValor(cred));
      if (m.debito) SomaCentavos(deb, m.debito);
      if (m.credito) SomaCentavos(cred, m.credito);
      tabela.Post();
      return;
    }
    if (m.antesDebito) *m.antesDebito = 0;
    if (m.antesCredito) *m.antesCredito = 0;
    if (InsereSaldo(tabela, conta, mes, tipo, m)) {
      JuntaLinhaRepetida(tabela, conta, mes, tipo, tabela.RecNo());
      return;
    }
  }
}

// Whether a superior code still names an account: not empty, not all zeros. Codes have up to
// 19 digits, which an unsigned 64-bit number holds.
bool ContaValida(const QString& codigo) {
  bool ok = false;
  return codigo.trimmed().toULongLong(&ok) != 0 && ok;
}

// Next superior of a walk, or empty when the walk is over. A code that is its own superior
// (full-length codes with ZeroEGrau and ZerosDireita both set) would walk for ever.
QString ProximoSuperior(const QString& codigo, bool zerosDireita, bool zeroEGrau,
                        const TDigitosGrau& digitos) {
  QString pai = ContaSuperior(codigo, zerosDireita, zeroEGrau, digitos);
  if (pai == QString(codigo).remove(QLatin1Char('.'))) return QString();
  return ContaValida(pai) ? pai : QString();
}

// An account and its superiors, as ContaESuperiores answers; a batch moves the same few
// hundred accounts again and again, and the walk over the levels' widths is worth keeping.
const QStringList& CadeiaGuardada(const QString& conta, bool zerosDireita, bool zeroEGrau,
                                  const TDigitosGrau& digitos) {
  struct TCadeias {
    bool zerosDireita = false, zeroEGrau = false;
    TDigitosGrau digitos;
    QHash<QString, QStringList> contas;
  };
  thread_local TCadeias cadeias;
  if (cadeias.zerosDireita != zerosDireita || cadeias.zeroEGrau != zeroEGrau ||
      !(cadeias.digitos == digitos) || cadeias.contas.size() >= 8192) {
    cadeias.contas.clear();
    cadeias.zerosDireita = zerosDireita;
    cadeias.zeroEGrau = zeroEGrau;
    cadeias.digitos = digitos;
  }
  auto it = cadeias.contas.constFind(conta);
  if (it != cadeias.contas.constEnd()) return *it;
  QStringList contas{ChaveConta(conta)};
  QString pai = ProximoSuperior(conta, zerosDireita, zeroEGrau, digitos);
  for (int nivel = 0; !pai.isEmpty() && nivel < kMaxGrausConta; ++nivel) {
    contas << pai;
    pai = ProximoSuperior(pai, zerosDireita, zeroEGrau, digitos);
  }
  return *cadeias.contas.insert(conta, contas);
}

}  // namespace

bool LocalizaSaldo(dbe::TTable& tabela, const QString& conta, const QString& mes,
                   const QString& tipo) {
  if (!NaTagConta(tabela.IndexName())) tabela.SetIndexName(CGSC::TagConta);
  if (!BuscaChave(tabela, conta, mes, tipo)) return false;
  const QString chave = ChaveConta(conta);
  while (tabela.IsDeleted()) {
    tabela.Next();
    if (tabela.Eof() || SaldosTexto(tabela.FieldByName(Nomes().contas)) != chave ||
        SaldosTexto(tabela.FieldByName(Nomes().mes)) != ChaveConta(mes) ||
        SaldosTexto(tabela.FieldByName(Nomes().tipo)) != ChaveConta(tipo))
      return false;
  }
  return true;
}

void SaldoContaMes(const QString& conta, int mes, int modo, TSaldoMes& saldo,
                   const TGruposConta& grupos, dbe::TTable& tabela) {
  ConfereMes(mes);
  // The search and the walk along the account's rows keep the index lock: one lock and header
  // read for the account, not one for each step. Reports ask this of every account.
  dbe::TOperationScope leitura;
  TRegistroGuardado registro(tabela);
  TTagGuardada tag(tabela);
  saldo = TSaldoMes{};
  const QString chave = ChaveConta(conta);
  const int sinal = SinalConta(grupos, chave);

  if (LocalizaSaldo(tabela, chave, CGSC::MesAbertura, CGSC::TipoMovimento) &&
      !tabela.FieldByName(Nomes().debito)->IsNull())
    saldo.SaldoAtual = tabela.FieldByName(Nomes().debito)->AsFloat();

  if (mes > 0) {
    TSomasMensais somas;
    LocalizaProximo(tabela, {chave, QStringLiteral("01")});
    for (; !tabela.Eof(); tabela.Next()) {
      if (tabela.IsDeleted()) continue;
      if (!somas.Acumula(tabela, chave, mes, modo)) break;
    }
    somas.Fecha(sinal, mes, saldo);
  }
}

void SaldoContaMesDataSet(const QString& conta, int mes, int modo, TSaldoMes& saldo,
                          const TGruposConta& grupos, TDataSet& dados) {
  ConfereMes(mes);
  saldo = TSaldoMes{};
  const QString chave = ChaveConta(conta);
  const int sinal = SinalConta(grupos, chave);
  const TField* fConta = dados.FieldByName(Nomes().contas);
  const TField* fMes = dados.FieldByName(Nomes().mes);
  const TField* fTipo = dados.FieldByName(Nomes().tipo);

  for (dados.First(); !dados.Eof(); dados.Next()) {
    if (Apagado(dados)) continue;
    if (SaldosTexto(fConta) == chave && SaldosTexto(fMes) == QLatin1String(CGSC::MesAbertura) &&
        SaldosTexto(fTipo) == QLatin1String(CGSC::TipoMovimento)) {
      if (!dados.FieldByName(Nomes().debito)->IsNull())
        saldo.SaldoAtual = dados.FieldByName(Nomes().debito)->AsFloat();
      break;
    }
  }
  if (mes == 0) return;

  TSomasMensais somas;
  dados.First();
  while (!dados.Eof() && (Apagado(dados) || SaldosTexto(fConta) != chave)) dados.Next();
  for (; !dados.Eof(); dados.Next()) {
    if (Apagado(dados)) continue;
    if (!somas.Acumula(dados, chave, mes, modo)) break;
  }
  somas.Fecha(sinal, mes, saldo);
}

double VariacaoSaldoConta(bool soEncerramento, const QString& conta, const QString& mesInicial,
                          const TGruposConta& grupos, dbe::TTable& tabela,
                          const QString& mesFinal) {
  TSaldoMes saldo;
  if (soEncerramento) {
    SaldoContaMes(conta, MesDoTexto(mesFinal), msMovimento, saldo, grupos, tabela);
    return saldo.SaldoAtual;
  }
  SaldoContaMes(conta, MesDoTexto(mesFinal), msEncerramentosAnteriores, saldo, grupos, tabela);
  const double fim = saldo.SaldoAtual;
  SaldoContaMes(conta, MesDoTexto(mesInicial), msEncerramentosAnteriores, saldo, grupos, tabela);
  return fim - saldo.SaldoAnterior;
}

bool AtualizaSaldoSuperiores(const QString& campo, const QString& conta, const QString& mes,
                             const QString& tipo, double valorAntigo, double valorNovo,
                             dbe::TTable& tabela, bool zerosDireita, bool zeroEGrau,
                             const TDigitosGrau& digitos) {
  TTagGuardada tag(tabela);
  // Every superior moves by the difference, also one at zero or missing: a reversal on
  // another station may have emptied it between this account's change and this walk, and
  // opening balances are signed, so children can cancel out and leave their superior at 0.
  const qint64 diferenca = Centavos(valorNovo) - Centavos(valorAntigo);
  // a copy: a change of another chart's widths in the walk would clear the kept chains
  const QStringList cadeia = CadeiaGuardada(conta, zerosDireita, zeroEGrau, digitos);
  for (qsizetype i = 1; i < cadeia.size(); ++i)
    SomaNaLinha(tabela, cadeia[i], mes, tipo, MudancaDoCampo(campo, diferenca));
  return true;
}

void AtualizaSaldoConta(const QString& campo, const QString& conta, const QString& mes,
                        const QString& tipo, double valor, dbe::TTable& tabela, bool zerosDireita,
                        bool zeroEGrau, const TDigitosGrau& digitos) {
  dbe::TSyncScope operacao;  // the account and its superiors reach the disk together
  qint64 antigo = 0;
  const qint64 centavos = Centavos(valor);
  {
    TTagGuardada tag(tabela);
    SomaNaLinha(tabela, conta, mes, tipo, MudancaDoCampo(campo, centavos, &antigo));
  }
  AtualizaSaldoSuperiores(campo, conta, mes, tipo, Reais(antigo), Reais(antigo + centavos), tabela,
                          zerosDireita, zeroEGrau, digitos);
}

bool RetiraValorSaldo(dbe::TTable& tabela, const QString& campo, double valor) {
  // Edit takes the record lock and re-reads the row: the subtraction starts from the value on
  // disk, and the row cannot change between the test for zero and the deletion.
  tabela.Edit();
  if (tabela.IsDeleted()) {
    tabela.Cancel();
    return false;
  }
  SomaCentavos(tabela.FieldByName(campo), -Centavos(valor));
  if (Zerado(tabela.FieldByName(Nomes().debito)) && Zerado(tabela.FieldByName(Nomes().credito)))
    tabela.Delete();  // still in edit: the lock is let go with the deletion's write
  else
    tabela.Post();
  return true;
}

bool EstornaSaldoContaMes(const QString& campo, const QString& conta, const QString& mes,
                          const QString& tipo, double valor, dbe::TTable& tabela, bool zerosDireita,
                          bool zeroEGrau, const TDigitosGrau& digitos) {
  dbe::TSyncScope operacao;  // the account and its superiors reach the disk together
  TTagGuardada tag(tabela);
  bool achou = false;
  while (!achou && LocalizaSaldo(tabela, conta, mes, tipo))
    achou = RetiraValorSaldo(tabela, campo, valor);
  if (!achou) return false;
  QString pai = ProximoSuperior(conta, zerosDireita, zeroEGrau, digitos);
  for (int nivel = 0; !pai.isEmpty() && nivel < kMaxGrausConta; ++nivel) {
    bool feito = false;
    while (!feito && LocalizaSaldo(tabela, pai, mes, tipo))
      feito = RetiraValorSaldo(tabela, campo, valor);
    pai = ProximoSuperior(pai, zerosDireita, zeroEGrau, digitos);
  }
  return true;
}

QStringList ContaESuperiores(const QString& conta, bool zerosDireita, bool zeroEGrau,
                             const TDigitosGrau& digitos) {
  return CadeiaGuardada(conta, zerosDireita, zeroEGrau, digitos);
}

void SomaSaldoLinha(dbe::TTable& tabela, const QString& campo, const QString& conta,
                    const QString& mes, const QString& tipo, qint64 centavos) {
  TTagGuardada tag(tabela);
  SomaNaLinha(tabela, ChaveConta(conta), mes, tipo, MudancaDoCampo(campo, centavos));
}

void SomaSaldoLinha(dbe::TTable& tabela, const QString& conta, const QString& mes,
                    const QString& tipo, qint64 debito, qint64 credito) {
  if (!debito && !credito) return;
  TTagGuardada tag(tabela);
  TMudanca m;
  m.debito = debito;
  m.credito = credito;
  SomaNaLinha(tabela, ChaveConta(conta), mes, tipo, m);
}

bool RetiraSaldoLinha(dbe::TTable& tabela, const QString& campo, const QString& conta,
                      const QString& mes, const QString& tipo, qint64 centavos) {
  TTagGuardada tag(tabela);
  dbe::TSearchForEdit busca(tabela);
  while (LocalizaSaldo(tabela, ChaveConta(conta), mes, tipo))
    if (RetiraValorSaldo(tabela, campo, Reais(centavos))) return true;
  return false;
}
