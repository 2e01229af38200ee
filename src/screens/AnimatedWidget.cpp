#include "screens/AnimatedWidget.h"

#include <cstdio>

namespace Lumo {

void AnimatedWidget::SetName(const char* name) { std::snprintf(mWidgetName, sizeof mWidgetName, "%s", name); }

}  // namespace Lumo
