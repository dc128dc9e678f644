# The open/stop rule dialog of the trip form, the festival fare window and its row editor.
target_sources(network_forms PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TKaiTingTJ.cpp ${CMAKE_CURRENT_LIST_DIR}/TKaiTingTJ.h)
