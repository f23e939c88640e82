#include "govfiles/sinco.h"

#include <QDate>
#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "reporting/funcexport.h"
#include "platform/os/savefile.h"

using namespace manadsinco;

namespace {

QString DataSinco(const TZrTable& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  if (!f || f->IsNull() || !f->AsDate().isValid()) return Espacos(8);
  return f->AsDate().toString(QStringLiteral("ddMMyyyy"));
}

qint64 CentavosSinco(const TZrTable& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  return f && !f->IsNull() ? Centavos(f->AsFloat()) : 0;
}

// ToAnsi of one character: the same byte, without a string per character.
inline char AnsiSinco(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
  return ToAnsi(QString(QChar(u))).at(0);
}

// CampoTextoSinco written in place from p up to fim: control characters dropped, the rest
// cut at fim. Answers where the text ended; FimTextoSinco fills the remainder with blanks.
char* TextoSincoAte(char* p, char* fim, QStringView t) {
  for (const QChar c : t) {
    if (p == fim) break;
    const char16_t u = c.unicode();
    if (u >= 32 && u != 127) *p++ = AnsiSinco(u);
  }
  return p;
}
char* FimTextoSinco(char* p, char* fim) {
  std::memset(p, ' ', size_t(fim - p));
  return fim;
}
char* TextoSincoEm(char* p, QStringView t, int largura) {
  return FimTextoSinco(TextoSincoAte(p, p + largura, t), p + largura);
}

// CampoNumeroSinco in place.
char* NumeroSincoEm(char* p, qint64 valor, int largura) {
  auto n = static_cast<unsigned long long>(std::llabs(valor));
  char digitos[24];
  int k = 0;
  do {
    digitos[k++] = char('0' + n % 10);
    n /= 10;
  } while (n);
  if (k > largura) {
    std::memset(p, '*', size_t(largura));
    return p + largura;
  }
  std::memset(p, '0', size_t(largura - k));
  p += largura - k;
  while (k) *p++ = digitos[--k];
  return p;
}

// "ddMMyyyy" of a date field, blanks when empty, without the local-time round trip of AsDate.
void DataSincoEm(char* p, const TField& f) {
  const QVariant v = f.Value();
  if (v.isNull()) {
    std::memset(p, ' ', 8);
    return;
  }
  const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : f.AsDate();
  if (!d.isValid()) {
    std::memset(p, ' ', 8);
  } else if (d.year() >= 1 && d.year() <= 9999) {
    const int dia = d.day(), mes = d.month(), ano = d.year();
    p[0] = char('0' + dia / 10), p[1] = char('0' + dia % 10);
    p[2] = char('0' + mes / 10), p[3] = char('0' + mes % 10);
    p[4] = char('0' + ano / 1000), p[5] = char('0' + ano / 100 % 10);
    p[6] = char('0' + ano / 10 % 10), p[7] = char('0' + ano % 10);
  } else {
    const QByteArray t = ToAnsi(d.toString(QStringLiteral("ddMMyyyy")));
    std::memcpy(p, t.constData(), size_t(std::min<qsizetype>(8, t.size())));
  }
}

// The lines of a file, ANSI with CR LF, gathered into large writes: a write per line costs
// more than building the line. Errors raise EInOutError.
class TSaidaSinco {
 public:
  explicit TSaidaSinco(platform::os::TTreeSaveFile& f) : f_(f) { buf_.reserve(kBloco + 4096); }
  void Linha(const QString& linha) {
    char* p = Reserva(int(linha.size()) + 2);
    for (const QChar c : linha) *p++ = AnsiSinco(c.unicode());
    p[0] = '\r', p[1] = '\n';
  }
  // Room for n bytes at the end of the buffer, to be filled by the caller at once.
  char* Reserva(int n) {
    if (buf_.size() >= kBloco) Esvazia();
    const qsizetype antes = buf_.size();
    buf_.resize(antes + n);
    return buf_.data() + antes;
  }
  void Esvazia() {
    if (buf_.isEmpty()) return;
    if (f_.write(buf_) != buf_.size()) throw EInOutError("Erro de gravação no arquivo SINCO.");
    buf_.clear();
  }

 private:
  static constexpr qsizetype kBloco = 256 * 1024;
  platform::os::TTreeSaveFile& f_;
  QByteArray buf_;
};

// Writes the lines the body produces to a temporary file that takes the name only when the
// body succeeds; exceptions of the body fail the step.
bool EscreveArquivoSinco(const QString& nome, const std::function<bool(TSaidaSinco&)>& corpo) {
  platform::os::TTreeSaveFile f(nome);
  if (!f.open(QIODevice::WriteOnly)) return false;
  bool ok = false;
  try {
    TSaidaSinco saida(f);
    ok = corpo(saida);
    if (ok) saida.Esvazia();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    f.cancelWriting();
    return false;
  }
  return platform::os::CommitWhole(f);
}

// Rule A (balance before the month) and rule B (balance after it).
QChar IndicadorInicialSinco(const QString& grupo, qint64 v) {
  if (grupo == QLatin1String("1") || grupo == QLatin1String("4") || grupo == QLatin1String("5"))
    return v >= 0 ? u'D' : u'C';
  return v > 0 ? u'C' : u'D';
}
QChar IndicadorFinalSinco(const QString& grupo, qint64 v) {
  if (grupo == QLatin1String("2") || grupo == QLatin1String("3")) return v >= 0 ? u'C' : u'D';
  return v > 0 ? u'D' : u'C';
}

}  // namespace

QString CampoTextoSinco(const QString& texto, int largura) {
  return PreencheDireita(SemControles(texto), largura, QLatin1Char(' '));
}

QString CampoNumeroSinco(qint64 valor, int largura) {
  return PreencheZeros(std::llabs(valor), largura, true);
}

QString PastaTrabalhoSinco(const TOpcoesSinco& o) {
  if (!o.Pasta.isEmpty()) return o.Pasta;
  return qEnvironmentVariable("TEMP", QDir::tempPath());
}

TArquivosSinco NomesArquivosSinco(const TOpcoesSinco& o) {
  const QDir p(PastaTrabalhoSinco(o));
  const QString mm = TextoMes(o.MesInicial);
  return {p.filePath(QStringLiteral("SM%1_%2.TXT").arg(o.Empresa, mm)),
          p.filePath(QStringLiteral("LC%1_%2.TXT").arg(o.Empresa, mm)),
          p.filePath(QStringLiteral("CB%1_%2.TXT").arg(o.Empresa, o.Ano)),
          p.filePath(QStringLiteral("PC%1_%2.TXT").arg(o.Empresa, mm))};
}

TGeradorSinco::TGeradorSinco(TOpcoesSinco opcoes, TAvisosGeracao avisos)
    : o_(std::move(opcoes)), avisos_(std::move(avisos)), arquivos_(NomesArquivosSinco(o_)) {}

void TGeradorSinco::Mensagem(const QString& titulo, const QString& texto) {
  if (avisos_.Mensagem) avisos_.Mensagem(titulo, texto);
}

bool TGeradorSinco::CarregaPlano() {
  if (!codigosPlano_.empty()) return true;
  TZrTable pc;
  if (!AbreSeExiste(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano) ||
      !CarregaOpcoesPlano(o_.Empresa, o_.Ano, plano_))
    return false;
  Percorre(pc, [this](TZrTable& t) {
    codigosPlano_.insert(TextoCampoSeHouver(t, "CODIGO"));
    return true;
  });
  return true;
}

void TGeradorSinco::AdicionaComSuperiores(const QString& codigo) {
  // A code once expanded brings the same superiors again.
  if (!expandidas_.insert(codigo).second) return;
  contas_.insert(codigo);
  QString c = codigo;
  if (plano_.ZerosDireita) {
    for (int i = c.size() - 1; i >= 1; --i) {
      c[i] = u'0';
      if (codigosPlano_.count(c)) contas_.insert(c);
    }
  } else {
    while (c.size() > 1) {
      c.chop(1);
      if (codigosPlano_.count(c)) contas_.insert(c);
    }
  }
}

bool TGeradorSinco::GeraIntegSdM() {
  TZrTable pc, sc;
  if (!CarregaPlano() || !AbreSeExiste(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano) ||
      !AbreSeExiste(sc, QStringLiteral("CGSC"), o_.Empresa, o_.Ano))
    return false;
  const int modo = ModoSaldo(o_.Encerramento);
  return EscreveArquivoSinco(arquivos_.SM, [&](TSaidaSinco& saida) {
    Percorre(pc, [&](TZrTable& t) {
      const QString codigo = TextoCampoSeHouver(t, "CODIGO");
      const QString grupo = plano_.Grupo(codigo);
      const bool sintetica = TextoCampoSeHouver(t, "TIPO") == QLatin1String("S");
      for (int mes = o_.MesInicial; mes <= o_.MesFinal; ++mes) {
        TSaldoMes s;
        SaldoContaMes(codigo, mes, modo, s, plano_.Grupos, sc);
        const qint64 ant = Centavos(s.SaldoAnterior), deb = Centavos(s.MovDebito),
                     cred = Centavos(s.MovCredito), atual = Centavos(s.SaldoAtual);
        if (ant == 0 && deb == 0 && cred == 0) continue;
        if (!sintetica)
          saida.Linha(QStringLiteral("01") + TextoMes(mes) + o_.Ano + CampoTextoSinco(codigo, 28) +
                  CampoNumeroSinco(ant, 17) + IndicadorInicialSinco(grupo, ant) +
                  CampoNumeroSinco(deb, 17) + CampoNumeroSinco(cred, 17) +
                  CampoNumeroSinco(atual, 17) + IndicadorFinalSinco(grupo, atual));
        AdicionaComSuperiores(codigo);
      }
      return true;
    });
    return true;
  });
}

bool TGeradorSinco::GeraIntegLC() {
  TZrTable ge;
  if (!CarregaPlano()) return false;
  if (!AbreSeExiste(ge, QStringLiteral("GECE"), {}, {}, {}, true) || !ge.LocalizaChave({o_.Empresa})) {
    Mensagem(QStringLiteral("Erro"), QStringLiteral("Não foi passível abrir o arquivo de empresas!"));
    return false;
  }
  const THistoricosManadSinco historicos(o_.Empresa);
  return EscreveArquivoSinco(arquivos_.LC, [&](TSaidaSinco& saida) {
    for (int mes = o_.MesInicial; mes <= o_.MesFinal; ++mes) {
      TZrTable la;
      if (!AbreSeExiste(la, QStringLiteral("CGLA"), o_.Empresa, o_.Ano, TextoMes(mes))) continue;
      la.SetIndexName(QStringLiteral("CGLAA"));
      // Field handles once per month file: the loop visits every entry of the year.
      const TField *fDoc = la.FieldByName(QStringLiteral("DOC")), *fHist = la.FieldByName(QStringLiteral("HIST")),
                   *fCod = la.FieldByName(QStringLiteral("CODHIST")), *fDeb = la.FieldByName(QStringLiteral("DEB")),
                   *fCred = la.FieldByName(QStringLiteral("CRED")), *fValor = la.FieldByName(QStringLiteral("VALOR")),
                   *fData = la.FieldByName(QStringLiteral("DATA")), *fLanc = la.FieldByName(QStringLiteral("LANC"));
      // Each line is laid straight into the output: date 8, account 28, cost centre 28,
      // counterpart 28, amount 17, D/C 1, document 12, entry 12, history 150, CR LF.
      constexpr int kLinha = 284;
      char comum[8 + 17], fim[12 + 12 + 150];
      for (la.First(); !la.Eof(); la.Next()) {
        const QString doc = fDoc->AsString().trimmed();
        // The closings the balances leave out are left out here too: SM and LC agree.
        if (DocumentoExcluido(o_.Encerramento, doc)) continue;
        const QString deb = fDeb->AsString().trimmed(), cred = fCred->AsString().trimmed();
        DataSincoEm(comum, *fData);
        NumeroSincoEm(comum + 8, Centavos(fValor->AsFloat()), 17);  // an empty amount reads 0
        char* f = TextoSincoEm(fim, doc, 12);
        f = TextoSincoEm(f, fLanc->AsString().trimmed(), 12);
        TextoSincoEm(f, historicos.Texto(fCod->AsString(), fHist->AsString()), 150);
        auto linha = [&](const QString& conta, const QString& contra, char dc) {
          char* p = saida.Reserva(kLinha + 2);
          std::memcpy(p, comum, 8);
          p = TextoSincoEm(p + 8, conta, 28);
          std::memset(p, ' ', 28);
          p = TextoSincoEm(p + 28, contra, 28);
          std::memcpy(p, comum + 8, 17);
          p[17] = dc;
          std::memcpy(p + 18, fim, sizeof fim);
          p[18 + sizeof fim] = '\r', p[19 + sizeof fim] = '\n';
          AdicionaComSuperiores(conta);
        };
        if (EmBranco(deb) || EmBranco(cred)) {
          if (EmBranco(cred)) linha(deb, {}, 'D');
          else linha(cred, {}, 'C');
        } else {
          linha(cred, deb, 'C');
          linha(deb, cred, 'D');
        }
      }
    }
    return true;
  });
}

bool TGeradorSinco::GeraIntegCadastroBens() {
  TZrTable ac, asB, asD;
  // A company without an asset register has an empty CB file.
  const bool temBens = AbreSeExiste(ac, QStringLiteral("CGAC"), o_.Empresa, o_.Ano);
  const bool temSaldos = temBens && AbreSeExiste(asB, QStringLiteral("CGAS"), o_.Empresa, o_.Ano) &&
                         AbreSeExiste(asD, QStringLiteral("CGAS"), o_.Empresa, o_.Ano);
  if (temSaldos) {
    asB.SetIndexName(QStringLiteral("CGASB"));
    asD.SetIndexName(QStringLiteral("CGASD"));
  }
  const QDate ini(o_.Ano.toInt(), o_.MesInicial, 1);
  const QDate fim(ini.year(), ini.month(), ini.daysInMonth());
  return EscreveArquivoSinco(arquivos_.CB, [&](TSaidaSinco& saida) {
    if (!temBens) return true;
    Percorre(ac, [&](TZrTable& t) {
      const QString conta = TextoCampoSeHouver(t, "CONTA"),
                    numero = TextoCampoSeHouver(t, "NUMEROBEM");
      const QVariant aquis = t.FieldByName(QStringLiteral("DATAAQUIS"))->AsDate();
      const QString nat = TextoCampoSeHouver(t, "NATUBEM");
      const QString natureza = nat == QLatin1String("0")   ? QStringLiteral("1")
                               : nat == QLatin1String("1") ? QStringLiteral("2")
                               : nat == QLatin1String("2") ? QStringLiteral("3")
                                                           : QStringLiteral(" ");
      const QString origem = TextoCampoSeHouver(t, "BEMORIGEM");
      const QString principal = origem.size() > conta.size() ? origem.mid(conta.size(), 10) : QString();
      const qint64 aquisicao = CentavosSinco(t, "VRAQUIS"), vrDep = CentavosSinco(t, "VRDEP");
      QString dep = CampoNumeroSinco(0, 17), baixa = Espacos(8);
      if (temSaldos) {
        // The last row of the month in each order decides; a range may hold none.
        asB.SetRange({conta, numero, aquis, ini, QString()}, {conta, numero, aquis, fim, QStringLiteral("999")});
        for (asB.First(); !asB.Eof(); asB.Next())
          dep = CampoNumeroSinco(CentavosSinco(asB, "DEPVRSLD") - vrDep, 17);
        asB.CancelRange();
        asD.SetRange({conta, numero, aquis, QStringLiteral("0"), ini, QString()},
                     {conta, numero, aquis, QStringLiteral("0"), fim, QStringLiteral("999")});
        for (asD.First(); !asD.Eof(); asD.Next())
          baixa = CentavosSinco(asD, "BENSSLD") == 0 ? DataSinco(asD, "DATA") : Espacos(8);
        asD.CancelRange();
      }
      saida.Linha(CampoTextoSinco(numero, 20) + natureza + CampoTextoSinco(principal, 20) +
                  CampoTextoSinco(TextoCampoSeHouver(t, "DESCRICAO"), 45) +
                  CampoTextoSinco(conta, 28) +
                  CampoTextoSinco(TextoCampoSeHouver(t, "CTADEP"), 28) + DataSinco(t, "DATAAQUIS") +
                  CampoTextoSinco(TextoCampoSeHouver(t, "TPDOCAQUIS"), 3) +
                  CampoTextoSinco(TextoCampoSeHouver(t, "SERIEDOC"), 5) +
                  CampoTextoSinco(TextoCampoSeHouver(t, "NOTAFISCAL"), 12) +
                  CampoNumeroSinco(aquisicao, 17) + CampoNumeroSinco(aquisicao, 17) +
                  CampoTextoSinco(TextoCampoSeHouver(t, "NUMARQV"), 12) +
                  DataSinco(t, "DATAINIDEP") + CampoNumeroSinco(CentavosSinco(t, "TAXADEP"), 5) +
                  CampoNumeroSinco(vrDep, 17) + dep + baixa);
      contas_.insert(conta);
      // The depreciation account is a code of the file too: PC must describe it.
      if (!TextoCampoSeHouver(t, "CTADEP").isEmpty())
        contas_.insert(TextoCampoSeHouver(t, "CTADEP"));
      return true;
    });
    return true;
  });
}

bool TGeradorSinco::GeraIntegPlanoContas() {
  TZrTable pc;
  if (!CarregaPlano() || !AbreSeExiste(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano)) return false;
  return EscreveArquivoSinco(arquivos_.PC, [&](TSaidaSinco& saida) {
    for (const QString& codigo : contas_) {
      if (codigo.trimmed().isEmpty()) continue;
      if (!pc.LocalizaChave({codigo})) {
        Mensagem(QStringLiteral("Atenção!"),
                 QStringLiteral("A Conta ") + codigo + QStringLiteral(" não foi encontrada no plano de contas!"));
        return false;
      }
      QString sup = ContaSuperior(codigo, plano_.ZerosDireita, plano_.ZeroEGrau, plano_.Digitos);
      if (sup.startsWith(QLatin1Char('0'))) sup.clear();
      saida.Linha(QStringLiteral("0101") + o_.Ano + CampoTextoSinco(codigo, 28) +
                  CampoTextoSinco(TextoCampoSeHouver(pc, "TIPO"), 1) + CampoTextoSinco(sup, 28) +
                  CampoTextoSinco(TextoCampoSeHouver(pc, "NOME"), 45));
    }
    return true;
  });
}

bool TGeradorSinco::GeraArquivos() {
  contas_.clear();
  expandidas_.clear();
  auto passo = [this](int p, bool (TGeradorSinco::*corpo)()) {
    if (avisos_.Passo) avisos_.Passo(p, TEstadoPasso::Trabalhando);
    bool ok = false;
    try {
      ok = (this->*corpo)();
    } catch (const std::exception&) {
      ok = false;
    }
    if (avisos_.Passo) avisos_.Passo(p, ok ? TEstadoPasso::Feito : TEstadoPasso::Falhou);
    return ok;
  };
  bool ok = passo(psSaldos, &TGeradorSinco::GeraIntegSdM);
  ok = passo(psLancamentos, &TGeradorSinco::GeraIntegLC) && ok;
  ok = passo(psBens, &TGeradorSinco::GeraIntegCadastroBens) && ok;
  ok = passo(psPlano, &TGeradorSinco::GeraIntegPlanoContas) && ok;
  return ok;
}
