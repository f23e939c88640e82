// The books of one company and fiscal year, in its year folder:
//
//   file        rows                                           one file per
//   CGLAmm      journal entries (the primary record)           month
//   CGLSmm      totals of each document of the month           month
//   CGMMmm      movement: two rows per entry, one per side     month
//   CGLCmm      cost-centre split of the entries               month
//   CGSC        balances per account, month and kind           year
//
// Document totals, movement, split and balances are derived from the entries and can always
// be rebuilt from them. The field order below is relied on (rows are written by position);
// the catalogue holds the same order. Names here are the field and tag names of the files.
// The journal's posting routines write them.
#pragma once

// Width of entry, document and history numbers ("00012") and of account codes.
inline constexpr int kLarguraNumero = 5;
inline constexpr int kLarguraContaTabela = 19;
inline constexpr int kLarguraHistorico = 200;

// ---- entries, CGLAmm ----
namespace CGLA {
inline constexpr char Arquivo[] = "CGLA";
inline constexpr char LANC[] = "LANC";          // entry number, unique in the month
inline constexpr char DOC[] = "DOC";            // document number
inline constexpr char DATA[] = "DATA";          // date, within the file's month and year
inline constexpr char LANC_PAD[] = "LANC_PAD";  // standard entry, "00000" for none
inline constexpr char DEB[] = "DEB";            // debit account, empty for none
inline constexpr char CRED[] = "CRED";          // credit account, empty for none
inline constexpr char DEB_ACE[] = "DEB_ACE";    // reduced code of the debit account
inline constexpr char DEB_AUX[] = "DEB_AUX";
inline constexpr char CRE_ACE[] = "CRE_ACE";  // reduced code of the credit account
inline constexpr char CRE_AUX[] = "CRE_AUX";
inline constexpr char VALOR[] = "VALOR";      // greater than zero
inline constexpr char CODHIST[] = "CODHIST";  // standard history, "00000" for none
inline constexpr char HIST[] = "HIST";        // complement of the history
inline constexpr char FLAG[] = "FLAG";        // copied unchanged wherever entries are copied
inline constexpr char LANCRTB[] = "LANCRTB";  // fiscal-entry mark
enum Posicao : int {
  pLANC,
  pDOC,
  pDATA,
  pLANC_PAD,
  pDEB,
  pCRED,
  pDEB_ACE,
  pDEB_AUX,
  pCRE_ACE,
  pCRE_AUX,
  pVALOR,
  pCODHIST,
  pHIST,
  pFLAG,
  pLANCRTB,
};
inline constexpr char TagLanc[] = "CGLAA";         // LANC
inline constexpr char TagDocLanc[] = "CGLAB";      // DOC, LANC: the entries of a document
inline constexpr char TagDoc[] = "CGLAE";          // DOC: does a document still have entries
inline constexpr char TagData[] = "CGLAF";         // DATA
inline constexpr char TagLancPad[] = "CGLAG";      // LANC_PAD
inline constexpr char TagDeb[] = "CGLAH";          // DEB
inline constexpr char TagCred[] = "CGLAI";         // CRED
inline constexpr char TagValor[] = "CGLAJ";        // VALOR
inline constexpr char TagCodHist[] = "CGLAL";      // CODHIST
inline constexpr char TagRenumDoc[] = "CGLAM";     // renumbering in document order
inline constexpr char TagRenumData[] = "CGLAN";    // renumbering in date order
inline constexpr char TagArquivosGov[] = "CGLAD";  // order of the government files
}  // namespace CGLA

// ---- document totals, CGLSmm ----
namespace CGLS {
inline constexpr char Arquivo[] = "CGLS";
inline constexpr char CODIGO[] = "CODIGO";          // document number
inline constexpr char SOMAVALINF[] = "SOMAVALINF";  // total typed by the user
inline constexpr char SOMAVALCAL[] = "SOMAVALCAL";  // sum of VALOR of the entries
inline constexpr char SOMAVALDEB[] = "SOMAVALDEB";  // ... of the entries with a debit account
inline constexpr char SOMAVALCRE[] = "SOMAVALCRE";  // ... of the entries with a credit account
inline constexpr char PARTIDA[] = "PARTIDA";        // "S" simple, "D" double or multiple
enum Posicao : int { pCODIGO, pSOMAVALINF, pSOMAVALCAL, pSOMAVALDEB, pSOMAVALCRE, pPARTIDA };
inline constexpr char TagCodigo[] = "CGLSA";  // CODIGO: the first tag
inline constexpr char PartidaSimples[] = "S";
inline constexpr char PartidaDobrada[] = "D";
}  // namespace CGLS

// ---- movement, CGMMmm ----
namespace CGMM {
inline constexpr char Arquivo[] = "CGMM";
inline constexpr char LANC[] = "LANC";
inline constexpr char DATA[] = "DATA";
inline constexpr char CONTA[] = "CONTA";      // the account of this side (empty when none)
inline constexpr char CONTRAP[] = "CONTRAP";  // the account of the other side
inline constexpr char DOC[] = "DOC";
inline constexpr char HIST[] = "HIST";  // history name, a blank, the complement; 200 at most
inline constexpr char VALOR[] = "VALOR";
inline constexpr char DC[] = "DC";  // "1" debit side, "2" credit side
enum Posicao : int { pLANC, pDATA, pCONTA, pCONTRAP, pDOC, pHIST, pVALOR, pDC };
inline constexpr char LadoDebito[] = "1";
inline constexpr char LadoCredito[] = "2";
inline constexpr char TagLancDC[] = "CGMMD";  // LANC, DC: one side's row of an entry
inline constexpr char TagRenum[] = "CGMME";   // renumbering
}  // namespace CGMM

// ---- cost-centre split, CGLCmm (only where the year holds the shares CGRC) ----
namespace CGLC {
inline constexpr char Arquivo[] = "CGLC";
inline constexpr char NUMLANC[] = "NUMLANC";
inline constexpr char CONTA[] = "CONTA";
inline constexpr char CENTCUSTO[] = "CENTCUSTO";  // "0001".."9999"
inline constexpr char VALDEB[] = "VALDEB";        // share on the debit side
inline constexpr char VALCRE[] = "VALCRE";        // share on the credit side
enum Posicao : int { pNUMLANC, pCONTA, pCENTCUSTO, pVALDEB, pVALCRE };
inline constexpr char TagLancConta[] = "CGLCA";  // NUMLANC, CONTA, CENTCUSTO: the first tag
inline constexpr char TagRelatorio1[] = "CGLCB";
inline constexpr char TagRelatorio2[] = "CGLCC";
inline constexpr char TagRenum[] = "CGLCD";
}  // namespace CGLC

// ---- balances, CGSC (one file per year) ----
namespace CGSC {
inline constexpr char Arquivo[] = "CGSC";
inline constexpr char CONTAS[] = "CONTAS";    // account, analytic or synthetic
inline constexpr char MES[] = "MES";          // "00" opening, "01".."12"
inline constexpr char TIPO[] = "TIPO";        // kind, below
inline constexpr char DEBITO[] = "DEBITO";    // debits; the signed balance in the opening row
inline constexpr char CREDITO[] = "CREDITO";  // credits; not read in the opening row
enum Posicao : int { pCONTAS, pMES, pTIPO, pDEBITO, pCREDITO };
inline constexpr char TagConta[] = "CGSCA";    // CONTAS, MES, TIPO: lookups and roll-up
inline constexpr char TagMesTipo[] = "CGSCC";  // MES, TIPO: is a month closed
inline constexpr char MesAbertura[] = "00";
// Kinds of balance rows.
inline constexpr char TipoMovimento[] = "1";           // documents below 99998, opening row
inline constexpr char TipoEncerramentoMensal[] = "2";  // document 99998
inline constexpr char TipoEncerramentoAnual[] = "3";   // document 99999
}  // namespace CGSC

// ---- reserved documents ----
// Numbers from 90000 up belong to documents the program generates; the entry form does not
// open them.
inline constexpr int kPrimeiroDocumentoReservado = 90000;
inline constexpr char DocEncerramentoAnual[] = "99999";
inline constexpr char DocEncerramentoMensal[] = "99998";
inline constexpr char DocDepreciacaoMensal[] = "99989";
inline constexpr char DocBaixasBens[] = "99988";
