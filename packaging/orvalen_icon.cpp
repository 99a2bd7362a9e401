// Writes the window's 32 x 32 icon as an indexed PNG for the desktop's icon theme, from the rows
// and palette of frmCalendar's layout, so the installed icon is the one the window shows.
// Installing it is the build's business.
#include <QColor>
#include <QImage>
#include <QString>
#include <cstdio>

#include "main_window/frm_calendar_layout.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: orvalen_icon OUTPUT.png\n", stderr);
    return 2;
  }
  const platform::FormLayout layout = main_window::frmCalendarLayout();
  if (layout.IconRows.empty()) return 1;
  QImage icon(static_cast<int>(layout.IconRows.front().size()),
              static_cast<int>(layout.IconRows.size()), QImage::Format_Indexed8);
  // Index 0 stays transparent for any character the palette does not name, as in the window.
  QList<QRgb> colours{qRgba(0, 0, 0, 0)};
  for (const auto& [key, colour] : layout.IconPalette) {
    colours.push_back(qRgb(platform::GetRValue(colour), platform::GetGValue(colour),
                           platform::GetBValue(colour)));
  }
  icon.setColorTable(colours);
  icon.fill(0);
  for (int y = 0; y < icon.height(); ++y) {
    const std::string& row = layout.IconRows[static_cast<std::size_t>(y)];
    for (int x = 0; x < icon.width() && x < static_cast<int>(row.size()); ++x) {
      for (std::size_t i = 0; i < layout.IconPalette.size(); ++i) {
        if (layout.IconPalette[i].first == row[static_cast<std::size_t>(x)]) {
          icon.setPixel(x, y, static_cast<uint>(i + 1));
        }
      }
    }
  }
  if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "orvalen_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
