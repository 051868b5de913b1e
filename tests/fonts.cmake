# The window under font set-ups of its own, each a fontconfig configuration
# with only the fonts it names. Included by tests/CMakeLists.txt on Linux.

# The installed font file of that name: Debian 12 keeps the Liberation fonts
# in a folder of their own (fonts-liberation2), Debian 13 in that of
# fonts-liberation, which the older name now pulls in.
function(quelt_font_file variable name)
    unset(${variable})
    find_file(${variable} ${name} NO_DEFAULT_PATH NO_CACHE REQUIRED
              PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/liberation2
                    /usr/share/fonts/truetype/liberation)
    set(${variable} ${${variable}} PARENT_SCOPE)
endfunction()

# A fontconfig setup of its own in DIR: the given font files only, found by
# their names, with the rules of the configuration CONF_IN.
function(quelt_font_setup dir conf_in)
    file(MAKE_DIRECTORY ${dir}/fonts)
    foreach(name ${ARGN})
        quelt_font_file(face ${name})
        file(CREATE_LINK ${face} ${dir}/fonts/${name} SYMBOLIC)
    endforeach()
    set(QUELT_FONT_DIR ${dir})
    configure_file(${conf_in} ${dir}/fonts.conf @ONLY)
endfunction()

# The captions again under other font set-ups, each run naming the family the
# window must ask for and the one it must be drawn in:
# - DejaVu Sans as the only font, as Debian installs by default;
# - two serif fonts, neither of which the window asks for by name, with a
#   rule that gives one of them to a name the window asks for (a fontconfig
#   alias): the window asks for that name and draws in the aliased font, not
#   in the other that fontconfig falls back to;
# - a font installed as the designed "MS Sans Serif" that lacks the
#   double-acute letters, beside Liberation Sans: the window takes the next
#   candidate that has them all.
add_executable(mainwindow_fonts_tests $<TARGET_OBJECTS:captions_tests>)
target_link_libraries(mainwindow_fonts_tests PRIVATE uitest_support mainwindow)

# FONTCONFIG_FILE is the one variable ENVIRONMENT carries: gtest_discover_tests
# hands each further variable to set_tests_properties as a property name of
# its own, so the families come as one variable, asked and drawn.
function(quelt_font_tests setup dir asked drawn)
    quelt_discover_tests(mainwindow_fonts_tests TEST_PREFIX "${setup}." PROPERTIES LABELS ui
                         ENVIRONMENT "FONTCONFIG_FILE=${dir}/fonts.conf"
                         ENVIRONMENT_MODIFICATION "QUELT_TEST_FONT_FAMILIES=set:${asked},${drawn}")
endfunction()

set(dir ${CMAKE_CURRENT_BINARY_DIR}/dejavu-only)
quelt_font_setup(${dir} support/only-these-fonts.conf.in DejaVuSans.ttf DejaVuSans-Bold.ttf)
quelt_font_tests(DejaVuOnly ${dir} "DejaVu Sans" "DejaVu Sans")

foreach(aliased "MS Sans Serif" "Arial")
    string(REPLACE " " "" setup ${aliased})
    set(QUELT_ALIASED_FAMILY ${aliased})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/alias-${setup})
    quelt_font_setup(${dir} support/alias.conf.in DejaVuSerif.ttf DejaVuSerif-Bold.ttf
                     LiberationSerif-Regular.ttf LiberationSerif-Bold.ttf)
    quelt_font_tests(AliasFor${setup} ${dir} "${aliased}" "Liberation Serif")
endforeach()

# The font without the letters is made from DejaVu Sans with Debian's
# fontTools (python3-fonttools), which the system's own Python has.
set(dir ${CMAKE_CURRENT_BINARY_DIR}/letter-check)
quelt_font_setup(${dir} support/only-these-fonts.conf.in
                 LiberationSans-Regular.ttf LiberationSans-Bold.ttf)
quelt_font_file(dejavu_sans DejaVuSans.ttf)
add_custom_command(OUTPUT ${dir}/fonts/MSSansSerif-NoDoubleAcute.ttf
    COMMAND ${QUELT_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/support/renamed_font_without_letters.py
            ${dejavu_sans}
            ${dir}/fonts/MSSansSerif-NoDoubleAcute.ttf "MS Sans Serif" "őŐűŰ"
    DEPENDS support/renamed_font_without_letters.py
    COMMENT "Making an \"MS Sans Serif\" without the double-acute letters"
    VERBATIM)
add_custom_target(letter_check_font DEPENDS ${dir}/fonts/MSSansSerif-NoDoubleAcute.ttf)
add_dependencies(mainwindow_fonts_tests letter_check_font)
quelt_font_tests(LetterCheck ${dir} "Liberation Sans" "Liberation Sans")
