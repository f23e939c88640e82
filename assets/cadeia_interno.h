// Internal to the asset calculations: one asset's balance chain of a year held in memory,
// computed in exact fixed point and written back row by row through keyed seeks.
//
// Measures: goods and units in ten-thousandths, money in cents, the rate in hundredths of a
// percent. A chain row's key is (DATA, FLAG, BXSEQ), the CGASA order; the opening of a row is
// the position after the row before it, or the asset's register values for the first one.
#pragma once

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "assets/baixa.h"
#include "assets/decimal_interno.h"
#include "assets/tabelas.h"

class TDesfazer;
class TZrTable;
class TDataSet;

namespace ativo_interno {

// The asset as the calculation sees it, after the QTIND/QTINDDEP rule.
struct TBem {
  TChaveBem chave;
  qint64 G = 0;     // goods
  qint64 U = 0;     // index units
  qint64 R = 0;     // accumulated depreciation units
  qint64 I = 0;     // the asset's index value
  qint64 taxa = 0;  // hundredths of a percent a year
  QDate S;          // start: latest of acquisition, balance and depreciation start
  QDate inicioDep;  // DATAINIDEP
  QString contaDep, contaDespesa;
};

struct TLinha {
  QDate data;
  QString flag, seq;
  qint64 G = 0, U = 0, R = 0;  // position after the row
  qint64 P = 0;                // DEPINDSOMA, 0 when empty
};

struct TAbertura {
  qint64 G = 0, U = 0, R = 0;
};

// The write-off as CGAB holds it.
struct TBaixaDados {
  QDate data;
  QString seq, tipo;
  qint64 x = 0;      // BXINDICE
  qint64 vrInf = 0;  // BXVRINF
  qint64 venda = 0;  // VALORVENDA, cents
  qint64 b = 0;      // BXQTINDICE
  bool calcDep = false;
};

// The company's write-off accounts and histories (CGCF).
struct TConfigBaixa {
  QString lucro, prejuizo, histDep, histBem, histBaixaDep, histVenda;
};

// Records what is changed so that the whole can be undone.
class TDiario {
 public:
  explicit TDiario(TDesfazer* desfazer) : desfazer_(desfazer) {}
  void AntesDeEditar(TZrTable& t);
  void DepoisDeInserir(TZrTable& t);
  void AntesDeExcluir(TZrTable& t);

 private:
  TDesfazer* desfazer_;  // borrowed; null writes without undo
};

class TCalculoBem {
 public:
  // bens is on the asset. grava false (preview) changes no table.
  TCalculoBem(TTrabalhoAtivo& trabalho, TZrTable& bens, TZrTable& saldos, bool grava,
              TDesfazer* desfazer);

  const TBem& Bem() const { return bem_; }
  // Loads the asset's rows of the year.
  void CarregaAno(int ano);
  const std::vector<TLinha>& Linhas() const { return linhas_; }

  // Index of the first row whose key is not below (data, flag, seq); of the row itself when
  // it exists.
  int Posicao(const QDate& data, const QString& flag, const QString& seq) const;
  bool Existe(int k, const QDate& data, const QString& flag, const QString& seq) const;
  TAbertura AberturaAntes(int k) const;
  std::optional<QDate> UltimaDepreciacaoAntes(int k) const;
  // The depreciation of the period ending at data from the opening: units.
  qint64 Periodo(const TAbertura& a, const std::optional<QDate>& ultima, const QDate& data) const;

  // Computes (and unless simulating writes) the depreciation row of the date. criar: insert
  // it when missing (else a missing row is left alone). Answers P (0: nothing written; an
  // existing row without amount is removed when removeVazia).
  qint64 Depreciacao(const QDate& data, qint64 x, bool criar, bool removeVazia, qint64* acumulado);
  // Computes and writes the write-off's row and lines at the chain position; with previa the
  // lines go there and nothing is written.
  void Baixa(const TBaixaDados& bx, const QString& contaDebitoVenda,
             std::vector<TLinhaBaixa>* previa);
  // Recalculates rows k.. to the end of the year in chain order.
  void RecalculaDesde(int k);
  // Removes the row k from the table and the chain.
  void ExcluiLinha(int k);

  // Finds the write-off of (data, seq) in CGAB.
  bool LeBaixa(const QDate& data, const QString& seq, TBaixaDados& bx);
  double IndiceDoDia(const QDate& data);

 private:
  bool PosicionaLinha(const QDate& data, const QString& flag, const QString& seq);
  // The row (data, flag, seq) into edit when it exists (ausente raised when it cannot be
  // found), else appended with the asset's key; the caller writes its values and posts.
  void EditaOuAcrescentaLinha(bool existe, const QDate& data, const QString& flag,
                              const QString& seq, const char* ausente);
  void GravaLinhaBaixa(const TBaixaDados& bx, const QString& seqLanc, const QString& credito,
                       const QString& debito, qint64 centavos, const QString& historico);
  const TConfigBaixa& Config();

  TTrabalhoAtivo& t_;
  TZrTable& bens_;
  TZrTable& saldos_;
  bool grava_;
  TDiario diario_;
  TBem bem_;
  std::vector<TLinha> linhas_;
  int ano_ = 0;
  std::optional<TConfigBaixa> config_;
};

// Reads the asset under the cursor and applies the QTIND/QTINDDEP rule (writing the register
// when grava).
TBem LeBem(TZrTable& bens, bool grava, TDiario* diario);
// Positions the CGAC cursor on the asset.
bool LocalizaBem(TZrTable& bens, const TChaveBem& chave);
QVariantList ChaveLista(const TChaveBem& chave);
// Whether the cursor holds a row not yet posted (edit or insert).
bool Editando(const TDataSet& t);
// The write-off under any CGAB cursor (also one in edit).
TBaixaDados BaixaDoRegistro(const TDataSet& cgab);

// Keeps a cursor's tag and record across the routines that seek on it.
class TGuardaPosicao {
 public:
  explicit TGuardaPosicao(TZrTable* tabela);
  ~TGuardaPosicao();
  TGuardaPosicao(const TGuardaPosicao&) = delete;
  TGuardaPosicao& operator=(const TGuardaPosicao&) = delete;

 private:
  TZrTable* tabela_;  // borrowed, may be null
  QString tag_;
  QByteArray marca_;
};
// While one lives, index values read by date are kept (a batch run over many assets).
class TLoteIndices {
 public:
  TLoteIndices();
  ~TLoteIndices();
  TLoteIndices(const TLoteIndices&) = delete;
  TLoteIndices& operator=(const TLoteIndices&) = delete;
};

}  // namespace ativo_interno
