// The two small logos a driver's hand box shows in its corner: a click on one opens the
// ASCOM standards web site, on the other the maker's (web_sites.h). Drawn in code.
#pragma once
#include <QPixmap>
#include <QSize>

namespace orvelix::common {

QPixmap AscomLogo(qreal devicePixelRatio = 1.0);
QPixmap MakerLogo(qreal devicePixelRatio = 1.0);
// The maker's square emblem (a ringed planet), for window icons and larger places.
QPixmap MakerEmblem(QSize size, qreal devicePixelRatio = 1.0);

}  // namespace orvelix::common
