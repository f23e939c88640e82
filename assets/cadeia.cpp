#include <algorithm>
#include <stdexcept>

#include "assets/cadeia_interno.h"
#include "core/assinatura.h"
#include "core/campos.h"
#include "core/desfazer.h"
#include "core/zrtable.h"
#include "platform/ui/message_service.h"

namespace ativo_interno {

namespace {

// Index values of a batch run: CGMV does not change while it runs. Outside a run every
// value is read afresh.
std::map<QDate, double>& CacheIndices() {
  static std::map<QDate, double> cache;
  return cache;
}
int lotesAbertos = 0;

double IndiceUFIR(const QDate& data) {
  if (lotesAbertos == 0) return ValorUFIR(data);
  auto& cache = CacheIndices();
  auto it = cache.find(data);
  if (it != cache.end()) return it->second;
  const double v = ValorUFIR(data);
  if (cache.size() > 4096) cache.clear();
  cache.emplace(data, v);
  return v;
}

QDate Maior(const QDate& a, const QDate& b) {
  if (!a.isValid()) return b;
  if (!b.isValid()) return a;
  return a < b ? b : a;
}

qint64 Campo4(const TDataSet& t, const char* campo) {
  const TField* f = t.FieldByName(QString::fromLatin1(campo));
  return f->IsNull() ? 0 : DezMilesimos(f->AsFloat());
}
qint64 Campo2(const TDataSet& t, const char* campo) {
  const TField* f = t.FieldByName(QString::fromLatin1(campo));
  return f->IsNull() ? 0 : CentavosPar(f->AsFloat());
}
void Poe4(TDataSet& t, const char* campo, std::optional<qint64> v) {
  TField* f = t.FieldByName(QString::fromLatin1(campo));
  if (v) f->SetAsFloat(DeDezMilesimos(*v));
  else f->Clear();
}
void Poe2(TDataSet& t, const char* campo, std::optional<qint64> v) {
  TField* f = t.FieldByName(QString::fromLatin1(campo));
  if (v) f->SetAsFloat(double(*v) / 100.0);
  else f->Clear();
}
// Units (10^-4) times an index value (10^-4), in cents, half to even.
qint64 Dinheiro(qint64 unidades, qint64 x) { return DivideParInt(i128(unidades) * x, 1000000); }

QVariantList Valores(const TDataSet& t) {
  QVariantList v;
  for (TField* f : t.Fields()) v.push_back(f->Value());
  return v;
}

// Month in the lists; no list given, nothing.
void Registra(TTrabalhoAtivo& t, QStringList* lista, const QDate& data) {
  if (data.isValid()) t.RegistraMes(lista, data.month());
}

}  // namespace

bool Editando(const TDataSet& t) { return t.State() == dsEdit || t.State() == dsInsert; }

TLoteIndices::TLoteIndices() {
  if (lotesAbertos++ == 0) CacheIndices().clear();
}
TLoteIndices::~TLoteIndices() {
  if (--lotesAbertos == 0) CacheIndices().clear();
}

QVariantList ChaveLista(const TChaveBem& c) { return {c.CONTA, c.NUMEROBEM, c.DATAAQUIS}; }

bool LocalizaBem(TZrTable& bens, const TChaveBem& chave) {
  if (bens.IndexName() != QLatin1String(CGAC::TagChave)) bens.SetIndexName(CGAC::TagChave);
  return bens.FindKey(ChaveLista(chave));
}

// ---- undo journal ----

void TDiario::AntesDeEditar(TZrTable& t) {
  if (!desfazer_) return;
  const int rec = t.RecNo();
  QVariantList antes = Valores(t);
  TZrTable* tab = &t;
  desfazer_->Registra([tab, rec, antes] {
    if (Editando(*tab)) tab->Cancel();
    tab->CancelRange();
    tab->SetRecNo(rec);
    tab->Edit();
    for (int i = 0; i < antes.size(); ++i) tab->Fields()[i]->SetValue(antes[i]);
    tab->Post();
  });
}

void TDiario::DepoisDeInserir(TZrTable& t) {
  if (!desfazer_) return;
  const int rec = t.RecNo();
  TZrTable* tab = &t;
  desfazer_->Registra([tab, rec] {
    if (Editando(*tab)) tab->Cancel();
    tab->CancelRange();
    tab->SetRecNo(rec);
    tab->Delete();
  });
}

void TDiario::AntesDeExcluir(TZrTable& t) {
  if (!desfazer_) return;
  QVariantList antes = Valores(t);
  TZrTable* tab = &t;
  desfazer_->Registra([tab, antes] {
    if (Editando(*tab)) tab->Cancel();
    tab->CancelRange();
    tab->AppendRecord(antes);
  });
}

// ---- the asset ----

TBem LeBem(TZrTable& bens, bool grava, TDiario* diario) {
  TBem b;
  b.chave = ChaveBem(bens);
  const QDate aquis = b.chave.DATAAQUIS;
  const QDate balanco = bens.FieldByName(CGAC::DATABAL)->AsDate();
  b.inicioDep = bens.FieldByName(CGAC::DATAINIDEP)->AsDate();
  b.S = Maior(Maior(aquis, balanco), b.inicioDep);
  b.taxa = Campo2(bens, CGAC::TAXADEP);
  b.G = Campo4(bens, CGAC::QTINICIAL);
  b.contaDep = TextoCampo(bens, CGAC::CTADEP);
  b.contaDespesa = TextoCampo(bens, CGAC::CTADEPDESP);
  b.I = Campo4(bens, CGAC::VRIND);
  if (b.I == 0) b.I = DezMilesimos(IndiceUFIR(Maior(aquis, balanco)));

  // The units follow the money values whenever these give another number.
  auto calculado = [&](qint64 centavos) -> qint64 {
    return b.I > 0 ? DivideParInt(i128(centavos) * 1000000, b.I) : 0;
  };
  qint64 valor = Campo2(bens, CGAC::VRBALANCO);
  if (valor == 0) valor = Campo2(bens, CGAC::VRAQUIS);
  const qint64 u = Campo4(bens, CGAC::QTIND), cu = calculado(valor);
  b.U = (u == 0 || (u != cu && cu != 0)) ? cu : u;
  const qint64 r = Campo4(bens, CGAC::QTINDDEP), cr = calculado(Campo2(bens, CGAC::VRDEP));
  b.R = (r == 0 || (r != cr && cr != 0)) ? cr : r;

  if (grava && (b.U != u || b.R != r)) {
    if (diario) diario->AntesDeEditar(bens);
    bens.Edit();
    Poe4(bens, CGAC::QTIND, b.U);
    Poe4(bens, CGAC::QTINDDEP, b.R);
    bens.Post();
  }
  return b;
}

// ---- the chain ----

TCalculoBem::TCalculoBem(TTrabalhoAtivo& trabalho, TZrTable& bens, TZrTable& saldos, bool grava,
                         TDesfazer* desfazer)
    : t_(trabalho), bens_(bens), saldos_(saldos), grava_(grava), diario_(desfazer) {
  bem_ = LeBem(bens, grava, &diario_);
}

void TCalculoBem::CarregaAno(int ano) {
  ano_ = ano;
  linhas_.clear();
  if (Editando(saldos_)) throw std::logic_error("cursor de saldos em edição");
  if (saldos_.IndexName() != QLatin1String(CGAS::TagA)) saldos_.SetIndexName(CGAS::TagA);
  QVariantList de = ChaveLista(bem_.chave), ate = de;
  de << QDate(ano, 1, 1);
  ate << QDate(ano, 12, 31);
  saldos_.SetRange(de, ate);
  for (saldos_.First(); !saldos_.Eof(); saldos_.Next()) {
    TLinha l;
    l.data = saldos_.FieldByName(CGAS::DATA)->AsDate();
    l.flag = TextoCampo(saldos_, CGAS::FLAG);
    l.seq = TextoCampo(saldos_, CGAS::BXSEQ);
    l.G = Campo4(saldos_, CGAS::BENSSLD);
    l.U = Campo4(saldos_, CGAS::CORINDSLD);
    l.R = Campo4(saldos_, CGAS::DEPINDSLD);
    l.P = Campo4(saldos_, CGAS::DEPINDSOMA);
    linhas_.push_back(l);
  }
  saldos_.CancelRange();
  // The tag already orders by (DATA, FLAG, BXSEQ); sorting again keeps the rule independent
  // of how the engine pads or orders equal keys.
  std::stable_sort(linhas_.begin(), linhas_.end(), [](const TLinha& a, const TLinha& b) {
    return std::tie(a.data, a.flag, a.seq) < std::tie(b.data, b.flag, b.seq);
  });
}

int TCalculoBem::Posicao(const QDate& data, const QString& flag, const QString& seq) const {
  const auto it = std::lower_bound(linhas_.begin(), linhas_.end(), 0,
                                   [&](const TLinha& l, int) {
                                     return std::tie(l.data, l.flag, l.seq) <
                                            std::tie(data, flag, seq);
                                   });
  return int(it - linhas_.begin());
}

bool TCalculoBem::Existe(int k, const QDate& data, const QString& flag, const QString& seq) const {
  return k < int(linhas_.size()) && linhas_[size_t(k)].data == data &&
         linhas_[size_t(k)].flag == flag && linhas_[size_t(k)].seq == seq;
}

TAbertura TCalculoBem::AberturaAntes(int k) const {
  if (k <= 0) return {bem_.G, bem_.U, bem_.R};
  const TLinha& l = linhas_[size_t(k - 1)];
  return {l.G, l.U, l.R};
}

std::optional<QDate> TCalculoBem::UltimaDepreciacaoAntes(int k) const {
  for (int i = k - 1; i >= 0; --i)
    if (linhas_[size_t(i)].P > 0) return linhas_[size_t(i)].data;
  return std::nullopt;
}

qint64 TCalculoBem::Periodo(const TAbertura& a, const std::optional<QDate>& ultima,
                            const QDate& data) const {
  if (a.U == a.R) return 0;  // fully depreciated
  const QDate base = ultima ? *ultima : bem_.S;
  if (!base.isValid()) return 0;
  qint64 n = 12 * qint64(data.year() - base.year()) + (data.month() - base.month());
  if (!ultima && bem_.inicioDep.isValid() && base.month() == bem_.inicioDep.month() &&
      base.year() == bem_.inicioDep.year() && base.day() >= bem_.inicioDep.day())
    ++n;
  // Rate T = taxa/100 (percent) /12 x n /100 = taxa x n / 120000, kept within 0..1.
  i128 num = i128(bem_.taxa) * n;
  const i128 den = 120000;
  if (num <= 0) return 0;
  if (num > den) num = den;
  const qint64 x = bem_.I;
  // P = U x T, cut to what is left when it would reach the asset's units. What is left goes
  // in full: its round trip through the money could leave a unit over or take one too many,
  // and the asset would never read as fully depreciated.
  if (i128(a.U) * num + i128(a.R) * den >= i128(a.U) * den) return std::max<qint64>(a.U - a.R, 0);
  if (x <= 0) return DivideParInt(i128(a.U) * num, den);
  const qint64 centavos = DivideParInt(i128(a.U) * num * x, den * 1000000);
  // Through money at the asset's index value, so units and money agree.
  return DivideParInt(i128(centavos) * 1000000, x);
}

bool TCalculoBem::PosicionaLinha(const QDate& data, const QString& flag, const QString& seq) {
  if (saldos_.IndexName() != QLatin1String(CGAS::TagA)) saldos_.SetIndexName(CGAS::TagA);
  QVariantList chave = ChaveLista(bem_.chave);
  chave << data << flag << seq;
  return saldos_.FindKey(chave);
}

void TCalculoBem::EditaOuAcrescentaLinha(bool existe, const QDate& data, const QString& flag,
                                         const QString& seq, const char* ausente) {
  if (existe) {
    if (!PosicionaLinha(data, flag, seq)) throw std::runtime_error(ausente);
    diario_.AntesDeEditar(saldos_);
    saldos_.Edit();
    return;
  }
  saldos_.Append();
  saldos_.FieldByName(CGAC::CONTA)->SetAsString(bem_.chave.CONTA);
  saldos_.FieldByName(CGAC::NUMEROBEM)->SetAsString(bem_.chave.NUMEROBEM);
  saldos_.FieldByName(CGAC::DATAAQUIS)->SetAsDate(bem_.chave.DATAAQUIS);
  saldos_.FieldByName(CGAS::DATA)->SetAsDate(data);
  saldos_.FieldByName(CGAS::BXSEQ)->SetAsString(seq);
  saldos_.FieldByName(CGAS::FLAG)->SetAsString(flag);
}

void TCalculoBem::ExcluiLinha(int k) {
  const TLinha l = linhas_[size_t(k)];
  if (grava_ && PosicionaLinha(l.data, l.flag, l.seq)) {
    diario_.AntesDeExcluir(saldos_);
    saldos_.Delete();
  }
  linhas_.erase(linhas_.begin() + k);
}

qint64 TCalculoBem::Depreciacao(const QDate& data, qint64 x, bool criar, bool removeVazia,
                                qint64* acumulado) {
  const QString flag = QString::fromLatin1(CGAS::FlagDepreciacao);
  int k = Posicao(data, flag, QString());
  const bool existe = Existe(k, data, flag, QString());
  const TAbertura a = AberturaAntes(k);
  const qint64 p = Periodo(a, UltimaDepreciacaoAntes(k), data);
  if (acumulado) *acumulado = a.R + p;
  if (!grava_) return p;
  if (p == 0) {
    // A depreciation row always carries an amount: one left without it is stale.
    if (existe && removeVazia) {
      Registra(t_, t_.Meses99989, data);
      ExcluiLinha(k);
    }
    return 0;
  }
  if (!existe) {
    if (!criar) return 0;
    // A month has one depreciation date; a write-off of the month that already carries the
    // depreciation leaves nothing to do.
    for (int i = int(linhas_.size()) - 1; i >= 0; --i) {
      const TLinha& l = linhas_[size_t(i)];
      if (l.data.year() != data.year() || l.data.month() != data.month() || l.P <= 0) continue;
      if (l.flag == QLatin1String(CGAS::FlagBaixa)) return 0;
      if (l.data != data) {
        ExcluiLinha(i);
        return Depreciacao(data, x, criar, removeVazia, acumulado);
      }
    }
  }
  Registra(t_, t_.Meses99989, data);
  EditaOuAcrescentaLinha(existe, data, flag, QString(), "linha de saldo do bem não encontrada");
  const qint64 r = a.R + p;
  Poe4(saldos_, CGAS::BENSSLD, a.G);
  Poe4(saldos_, CGAS::CORINDSLD, a.U);
  Poe2(saldos_, CGAS::CORVRSLD, Dinheiro(a.U, x));
  Poe4(saldos_, CGAS::DEPINDSOMA, p);
  Poe2(saldos_, CGAS::DEPVRSOMA, Dinheiro(p, x));
  Poe4(saldos_, CGAS::DEPINDSLD, r);
  Poe2(saldos_, CGAS::DEPVRSLD, Dinheiro(r, x));
  for (const char* c : {CGAS::CORINDDIM, CGAS::DEPINDDIM, CGAS::BENSDIM}) Poe4(saldos_, c, {});
  for (const char* c : {CGAS::CORVRDIM, CGAS::DEPVRDIM}) Poe2(saldos_, c, {});
  saldos_.Post();
  if (!existe) diario_.DepoisDeInserir(saldos_);

  TLinha l{data, flag, QString(), a.G, a.U, r, p};
  if (existe) linhas_[size_t(k)] = l;
  else linhas_.insert(linhas_.begin() + k, l);
  return p;
}

// ---- write-offs ----

TBaixaDados BaixaDoRegistro(const TDataSet& cgab) {
  TBaixaDados bx;
  bx.data = cgab.FieldByName(CGAB::BXDATA)->AsDate();
  bx.seq = TextoCampo(cgab, CGAB::BXSEQ);
  bx.tipo = TextoCampo(cgab, CGAB::TIPOBAIXA);
  bx.x = Campo4(cgab, CGAB::BXINDICE);
  bx.vrInf = Campo4(cgab, CGAB::BXVRINF);
  bx.venda = Campo2(cgab, CGAB::VALORVENDA);
  bx.b = Campo4(cgab, CGAB::BXQTINDICE);
  bx.calcDep = TextoCampo(cgab, CGAB::CALCDEPR) == QLatin1String("T");
  return bx;
}

TGuardaPosicao::TGuardaPosicao(TZrTable* tabela) : tabela_(tabela) {
  if (!tabela_ || !tabela_->Active() || Editando(*tabela_)) {
    tabela_ = nullptr;
    return;
  }
  tag_ = tabela_->IndexName();
  marca_ = tabela_->GetBookmark();
}

TGuardaPosicao::~TGuardaPosicao() {
  if (!tabela_ || !tabela_->Active() || Editando(*tabela_)) return;
  try {
    if (tabela_->IndexName() != tag_) tabela_->SetIndexName(tag_);
    if (!marca_.isEmpty() && tabela_->BookmarkValid(marca_)) tabela_->GotoBookmark(marca_);
  } catch (...) {
    // The row went away (deleted by the routine): the cursor stays where it is.
  }
}

bool TCalculoBem::LeBaixa(const QDate& data, const QString& seq, TBaixaDados& bx) {
  TZrTable* cgab = t_.Baixas;
  if (!cgab) return false;
  if (cgab->IndexName() != QLatin1String(CGAB::TagA)) cgab->SetIndexName(CGAB::TagA);
  QVariantList chave = ChaveLista(bem_.chave);
  chave << data << seq;
  if (!cgab->FindKey(chave)) return false;
  bx = BaixaDoRegistro(*cgab);
  return true;
}

const TConfigBaixa& TCalculoBem::Config() {
  if (config_) return *config_;
  TZrTable local;
  TZrTable* cgcf = t_.ConfigEmpresa;
  if (!cgcf) {
    if (!AbreArquivo(local, QStringLiteral("CGCF"), saldos_.ZREmpCodigo(), saldos_.ZREmp_Ano(),
                     QString(), false, false, true))
      throw std::runtime_error("configuração da empresa não encontrada");
    cgcf = &local;
  }
  if (Editando(*cgcf)) throw std::logic_error("configuração da empresa em edição");
  cgcf->First();
  TConfigBaixa c;
  if (!cgcf->Eof()) {
    c.lucro = TextoCampo(*cgcf, "CT_LUC_VDA");
    c.prejuizo = TextoCampo(*cgcf, "CT_PRE_VDA");
    c.histDep = TextoCampo(*cgcf, "HISTDEPREA");
    c.histBem = TextoCampo(*cgcf, "HISTBXBEM");
    c.histBaixaDep = TextoCampo(*cgcf, "HISTBXDEP");
    c.histVenda = TextoCampo(*cgcf, "HISTVENDA");
  }
  config_ = c;
  return *config_;
}

void TCalculoBem::GravaLinhaBaixa(const TBaixaDados& bx, const QString& seqLanc,
                                  const QString& credito, const QString& debito, qint64 centavos,
                                  const QString& historico) {
  TZrTable* cgal = t_.LucroPrej;
  if (!cgal) throw std::logic_error("tabela de lucro/prejuízo não aberta");
  if (cgal->IndexName() != QLatin1String(CGAL::TagA)) cgal->SetIndexName(CGAL::TagA);
  QVariantList chave = ChaveLista(bem_.chave);
  chave << bx.data << bx.seq << seqLanc;
  const bool achou = cgal->FindKey(chave);
  if (centavos == 0) {
    if (achou) {
      diario_.AntesDeExcluir(*cgal);
      cgal->Delete();
    }
    return;
  }
  if (achou) {
    diario_.AntesDeEditar(*cgal);
    cgal->Edit();
  } else {
    cgal->Append();
    cgal->FieldByName(CGAC::CONTA)->SetAsString(bem_.chave.CONTA);
    cgal->FieldByName(CGAC::NUMEROBEM)->SetAsString(bem_.chave.NUMEROBEM);
    cgal->FieldByName(CGAC::DATAAQUIS)->SetAsDate(bem_.chave.DATAAQUIS);
    cgal->FieldByName(CGAL::BXDATA)->SetAsDate(bx.data);
    cgal->FieldByName(CGAL::BXSEQ)->SetAsString(bx.seq);
    cgal->FieldByName(CGAL::SEQLANC)->SetAsString(seqLanc);
  }
  if (!credito.isEmpty()) cgal->FieldByName(CGAL::CONTACRE)->SetAsString(credito);
  if (!debito.isEmpty()) cgal->FieldByName(CGAL::CONTADEB)->SetAsString(debito);
  Poe2(*cgal, CGAL::VALOR, centavos);
  cgal->FieldByName(CGAL::CODHIST)->SetAsString(historico);
  cgal->Post();
  if (!achou) diario_.DepoisDeInserir(*cgal);
  if (TextoCampo(*cgal, CGAL::CONTACRE).isEmpty() || TextoCampo(*cgal, CGAL::CONTADEB).isEmpty())
    platform::ui::MessageDlg(
        QStringLiteral("A baixa :\rConta: ") + bem_.chave.CONTA + "\r" + "Número do bem: " +
            bem_.chave.NUMEROBEM + "\r" + "Data de aquisição: " +
            bem_.chave.DATAAQUIS.toString(QStringLiteral("dd/MM/yyyy")) + "\r" +
            "Sequência de baixa: " + bx.seq + "\r" +
            "Está com alguma conta incorreta, edite a baixa para corrigir o problema!",
        QStringLiteral("Atenção"), platform::ui::mtWarning, platform::ui::mbOK);
}

void TCalculoBem::Baixa(const TBaixaDados& bx, const QString& contaDebitoVenda,
                        std::vector<TLinhaBaixa>* previa) {
  const QString flag = QString::fromLatin1(CGAS::FlagBaixa);
  const int k = Posicao(bx.data, flag, bx.seq);
  const bool existe = Existe(k, bx.data, flag, bx.seq);
  const TAbertura a = AberturaAntes(k);
  const qint64 x = bx.x;

  // Depreciation up to the write-off date, carried by the write-off's own row.
  qint64 e0 = 0;
  if (bx.calcDep) e0 = Periodo(a, UltimaDepreciacaoAntes(k), bx.data);
  const qint64 r = a.R + e0;
  const qint64 u = a.U;

  // What leaves: a total write-off takes every unit and every good, whatever was typed.
  const bool total = bx.tipo == QLatin1String("0");
  qint64 b = total ? u : std::clamp<qint64>(bx.b, 0, std::max<qint64>(u, 0));
  qint64 bensBaixa = bx.vrInf;
  if (total) bensBaixa = a.G;
  // Depreciation written off E = B / U x R, through money at X; no units, no share.
  qint64 e = 0;
  if (u != 0 && b == u) {
    e = r;  // every unit leaves: all of it, not its round trip through cents
  } else if (u != 0 && b != 0 && r != 0) {
    if (x > 0) {
      const qint64 centavos = DivideParInt(i128(b) * r * x, i128(u) * 1000000);
      e = DivideParInt(i128(centavos) * 1000000, x);
    } else {
      e = DivideParInt(i128(b) * r, u);
    }
  }

  const TConfigBaixa& cfg = Config();
  // Gain when the sale exceeds the net book value X x (B - E).
  const bool lucro = i128(bx.venda) * 1000000 > i128(x) * (b - e);
  const QString resultado = lucro ? cfg.lucro : cfg.prejuizo;
  struct TL {
    const char* seq;
    QString deb, cred;
    qint64 centavos;
    QString hist;
  };
  const TL linhas[] = {
      {"2", bem_.contaDespesa, bem_.contaDep, Dinheiro(e0, x), cfg.histDep},
      {"4", resultado, bem_.chave.CONTA, Dinheiro(b, x), cfg.histBem},
      {"5", bem_.contaDep, resultado, Dinheiro(e, x), cfg.histBaixaDep},
      {"6", contaDebitoVenda, resultado, bx.venda, cfg.histVenda},
  };

  if (!grava_) {
    if (previa) {
      previa->clear();
      for (const TL& l : linhas)
        if (l.centavos != 0)
          previa->push_back({QString::fromLatin1(l.seq), l.deb, l.cred, double(l.centavos) / 100.0,
                             l.hist});
    }
    return;
  }

  Registra(t_, t_.Meses99988, bx.data);
  EditaOuAcrescentaLinha(existe, bx.data, flag, bx.seq, "linha de baixa do bem não encontrada");
  const bool temBens = total || bx.tipo == QLatin1String("1");
  const qint64 g = temBens ? a.G - bensBaixa : a.G;
  Poe4(saldos_, CGAS::DEPINDSOMA, e0 > 0 ? std::optional<qint64>(e0) : std::nullopt);
  Poe2(saldos_, CGAS::DEPVRSOMA, e0 > 0 ? std::optional<qint64>(Dinheiro(e0, x)) : std::nullopt);
  Poe4(saldos_, CGAS::CORINDDIM, b);
  Poe2(saldos_, CGAS::CORVRDIM, Dinheiro(b, x));
  Poe4(saldos_, CGAS::CORINDSLD, u - b);
  Poe2(saldos_, CGAS::CORVRSLD, Dinheiro(u - b, x));
  Poe4(saldos_, CGAS::DEPINDDIM, e);
  Poe2(saldos_, CGAS::DEPVRDIM, Dinheiro(e, x));
  Poe4(saldos_, CGAS::DEPINDSLD, r - e);
  Poe2(saldos_, CGAS::DEPVRSLD, Dinheiro(r - e, x));
  Poe4(saldos_, CGAS::BENSDIM, temBens ? std::optional<qint64>(bensBaixa) : std::nullopt);
  Poe4(saldos_, CGAS::BENSSLD, g);
  saldos_.Post();
  if (!existe) diario_.DepoisDeInserir(saldos_);
  TLinha nova{bx.data, flag, bx.seq, g, u - b, r - e, e0};
  if (existe) linhas_[size_t(k)] = nova;
  else linhas_.insert(linhas_.begin() + k, nova);

  // The write-off keeps what was taken.
  TBaixaDados gravada;
  if (LeBaixa(bx.data, bx.seq, gravada)) {
    TZrTable& cgab = *t_.Baixas;
    const TField* dep = cgab.FieldByName(CGAB::BXQTINDDEP);
    const bool mudaDep = e > 0 ? (dep->IsNull() || Campo4(cgab, CGAB::BXQTINDDEP) != e) : !dep->IsNull();
    const bool mudaBens = total && gravada.vrInf != bensBaixa;
    if (mudaDep || mudaBens || gravada.b != b) {
      diario_.AntesDeEditar(cgab);
      cgab.Edit();
      Poe4(cgab, CGAB::BXQTINDDEP, e > 0 ? std::optional<qint64>(e) : std::nullopt);
      if (total) Poe4(cgab, CGAB::BXVRINF, bensBaixa);
      Poe4(cgab, CGAB::BXQTINDICE, b);
      cgab.Post();
    }
  }
  for (const TL& l : linhas)
    GravaLinhaBaixa(bx, QString::fromLatin1(l.seq), l.cred, l.deb, l.centavos, l.hist);
}

void TCalculoBem::RecalculaDesde(int k) {
  for (int i = k; i < int(linhas_.size()); ++i) {
    const TLinha l = linhas_[size_t(i)];
    if (l.flag == QLatin1String(CGAS::FlagDepreciacao)) {
      const qint64 x = DezMilesimos(IndiceUFIR(l.data));
      const size_t antes = linhas_.size();
      Depreciacao(l.data, x, false, true, nullptr);
      if (linhas_.size() < antes) --i;  // the row went away
    } else {
      TBaixaDados bx;
      if (LeBaixa(l.data, l.seq, bx)) Baixa(bx, QString(), nullptr);
    }
  }
}

double TCalculoBem::IndiceDoDia(const QDate& data) { return IndiceUFIR(data); }

}  // namespace ativo_interno
