// Owner-drawn combo boxes: a colour picker of swatches (optionally named) and a font picker of
// the installed families with a TrueType or device mark.
#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>

#include "uikit/kittypes.h"
#include "uikit/kitutils.h"

using TOwnerDrawComboStyle = TComboBoxStyle;
enum TColorComboOption { coIncludeDefault = 1, coIncludeNone = 2 };
enum TFontDevice { fdScreen, fdPrinter, fdBoth };
enum TFontListOption {
  foAnsiOnly = 1,
  foTrueTypeOnly = 2,
  foFixedPitchOnly = 4,
  foNoOEMFonts = 8,
  foOEMFontsOnly = 16,
  foScalableOnly = 32,
  foNoSymbolFonts = 64
};

// The colour's name as the platform writes it ("clRed", or "$00BBGGRR" for other values).
QString ColorToString(TColor color);
// A typed colour number as the platform reads integers: decimal ("010" is 10), or hexadecimal
// after "$" (the form ColorToString writes) or "0x"; an optional sign. False when the text is
// no such number or does not fit 32 bits.
bool ColorNumberFromText(const QString& text, TColor& color);

class TOwnerDrawComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TOwnerDrawComboBox(QWidget* parent = nullptr);
  TOwnerDrawComboStyle Style() const { return style_; }
  void SetStyle(TOwnerDrawComboStyle style);
  // The font's height plus one, at least 9.
  virtual int OwnerDrawItemHeight() const;
  virtual void FillItems() {}

  std::function<void()> OnChange;

 protected:
  void NotifyComboChange();
  void changeEvent(QEvent* event) override;
  bool reading_ = false;  // the form is being read: no change notices

 private:
  TOwnerDrawComboStyle style_ = csDropDownList;
};

class TColorComboBox : public TOwnerDrawComboBox {
  Q_OBJECT
 public:
  explicit TColorComboBox(QWidget* parent = nullptr);
  TColor ColorValue() const;
  void SetColorValue(TColor value);
  QStringList ColorNames() const { return colorNames_; }
  void SetColorNames(const QStringList& names);
  bool DisplayNames() const { return displayNames_; }
  void SetDisplayNames(bool on);
  int Options() const { return options_; }
  void SetOptions(int options);
  TColor ItemColor(int index) const;
  void FillItems() override;
  // Black on light colours, white on the selected item, else the colour itself.
  static QColor SwatchFrameColor(TColor color, bool selected);

 private:
  TColor value_ = clBlack;
  QStringList colorNames_;
  bool displayNames_ = true;
  int options_ = 0;
};

class TFontComboBox : public TOwnerDrawComboBox {
  Q_OBJECT
 public:
  explicit TFontComboBox(QWidget* parent = nullptr);
  TFontDevice Device() const { return device_; }
  void SetDevice(TFontDevice device);
  QString FontName() const { return currentText(); }
  void SetFontName(const QString& name);
  int Options() const { return options_; }
  void SetOptions(int options);
  bool TrueTypeOnly() const { return options_ & foTrueTypeOnly; }
  void SetTrueTypeOnly(bool on);
  bool UseFonts() const { return useFonts_; }
  void SetUseFonts(bool on);
  // Font type bits of an item: 1 raster, 2 device, 4 TrueType, plus 256 when not a symbol font.
  int ItemFontType(int index) const;
  void FillItems() override;
  int OwnerDrawItemHeight() const override;

 private:
  bool FontPassesFilter(const QString& family, int type) const;
  TFontDevice device_ = fdScreen;
  int options_ = 0;
  bool useFonts_ = false;
  bool filling_ = false;
};
