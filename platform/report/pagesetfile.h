// Errors of the ".rpag" report file.
#pragma once

#include <QString>
#include <stdexcept>

class ERptFileError : public std::runtime_error {
 public:
  explicit ERptFileError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

namespace rptmsg {
inline constexpr const char* SCannotOpen = "Não foi possível abrir o arquivo \"%1\".";
inline constexpr const char* SCannotWrite = "Não foi possível gravar o arquivo \"%1\".";
inline constexpr const char* SNotReportFile = "O arquivo não é um relatório salvo.";
inline constexpr const char* SBadVersion = "Versão de relatório salvo não suportada (%1).";
inline constexpr const char* SDamaged = "O relatório salvo está danificado.";
}  // namespace rptmsg
