# The open/stop rule dialog of the trip form, the festival fare window and its row editor.
target_sources(network_forms PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/festival_fare_rows.cpp ${CMAKE_CURRENT_LIST_DIR}/festival_fare_rows.h
  ${CMAKE_CURRENT_LIST_DIR}/typed_fare.cpp ${CMAKE_CURRENT_LIST_DIR}/typed_fare.h
  ${CMAKE_CURRENT_LIST_DIR}/TDesk012Fm.cpp ${CMAKE_CURRENT_LIST_DIR}/TDesk012Fm.h
  ${CMAKE_CURRENT_LIST_DIR}/TKaiTingTJ.cpp ${CMAKE_CURRENT_LIST_DIR}/TKaiTingTJ.h
  ${CMAKE_CURRENT_LIST_DIR}/Tjrpjform0.cpp ${CMAKE_CURRENT_LIST_DIR}/Tjrpjform0.h)
