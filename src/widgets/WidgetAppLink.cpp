/*
 * Holds the single global pointer through which widgets reach the application.
 */
#include "widgets/WidgetAppLink.h"

namespace Lumo {

WidgetAppLink* gWidgetAppLink = nullptr;

}  // namespace Lumo
