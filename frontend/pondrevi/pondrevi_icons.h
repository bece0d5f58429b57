// Tool-bar icons of Pondrevi's own tree drawings.
#pragma once

#include <QIcon>

namespace kv::frontend {

QIcon additiveTreeIcon();  // a rooted tree with branches of unequal length
QIcon unrootedTreeIcon();  // a tree radiating from its inner nodes

}  // namespace kv::frontend
