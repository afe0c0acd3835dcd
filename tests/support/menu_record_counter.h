#pragma once
// Counts the item records a menu tree makes and releases while it watches;
// made after the tree, so it stops watching before the tree goes.
#include <cstddef>

#include "menu/menu_tree.h"

namespace zyn::test {

class MenuRecordCounter final : public MenuRecordWatcher {
 public:
  explicit MenuRecordCounter(MenuTree& tree) : tree_(tree) { tree_.WatchRecords(this); }
  ~MenuRecordCounter() { tree_.WatchRecords(nullptr); }
  MenuRecordCounter(const MenuRecordCounter&) = delete;
  MenuRecordCounter& operator=(const MenuRecordCounter&) = delete;

  void RecordCreated() override { ++created; }
  void RecordReleased() override { ++released; }
  size_t Live() const { return created - released; }

  size_t created = 0;
  size_t released = 0;

 private:
  MenuTree& tree_;
};

}  // namespace zyn::test
