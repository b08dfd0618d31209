// The maker's logo the drivers' windows show (a click on it opens kMakerWebSite),
// drawn in code: a night-blue tile with a ringed planet and the maker's initial.
#pragma once
#include <QPixmap>
#include <QSize>

namespace orvelix::common {

QPixmap MakerLogo(QSize size, qreal devicePixelRatio = 1.0);

}  // namespace orvelix::common
