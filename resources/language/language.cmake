# Builds the interface translations (translator_<code>.qm, one per language code
# of setting.ini) into the program's "language" folder.
file(GLOB VMC_LANGUAGE_TS CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/translator_*.ts")
set_source_files_properties(${VMC_LANGUAGE_TS} PROPERTIES OUTPUT_LOCATION "${VMC_OUTPUT_DIR}/language")
qt5_add_translation(VMC_LANGUAGE_QM ${VMC_LANGUAGE_TS} OPTIONS -silent)
add_custom_target(vmc_language ALL DEPENDS ${VMC_LANGUAGE_QM})
