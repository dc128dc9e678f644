target_sources(network_forms PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/master_data_views.cpp ${CMAKE_CURRENT_LIST_DIR}/master_data_views.h
  ${CMAKE_CURRENT_LIST_DIR}/master_record_forms.cpp ${CMAKE_CURRENT_LIST_DIR}/master_record_forms.h
  ${CMAKE_CURRENT_LIST_DIR}/network_modules.cpp ${CMAKE_CURRENT_LIST_DIR}/network_modules.h
  ${CMAKE_CURRENT_LIST_DIR}/record_edit_form.cpp ${CMAKE_CURRENT_LIST_DIR}/record_edit_form.h
  ${CMAKE_CURRENT_LIST_DIR}/timetable_view.cpp ${CMAKE_CURRENT_LIST_DIR}/timetable_view.h
  ${CMAKE_CURRENT_LIST_DIR}/Tstabusform.cpp ${CMAKE_CURRENT_LIST_DIR}/Tstabusform.h)
