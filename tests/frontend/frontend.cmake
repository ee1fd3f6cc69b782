# The image loader without a display: TGA reading, route lines, listings.
grolvane_add_test(grolvane_image_loader_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageLoaderTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# Pictures uploaded as textures on a real OpenGL context: raw pictures in
# both forms and formats, full-screen TGA tiles, the route map.
grolvane_add_test(grolvane_image_upload_tests LABEL frontend DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageUploadTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The sprite layer through the recording rasteriser: quads, sprite files,
# text, the splash picture.
grolvane_add_test(grolvane_sprite_layer_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpriteLayerTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The generated glyph sheets and Cfg/Chars.cfg through the real readers.
grolvane_add_test(grolvane_menu_font_data_tests LABEL frontend DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuFontsDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# Menu-display frames of the four generated glyph sets, kept as
# menu-glyph-sets.tga, menu-glyph-sets-opaque.tga and menu-glyph-sets-mixed.tga.
grolvane_add_test(grolvane_menu_display_tests LABEL frontend DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuDisplayTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})

# The generator stops when a font is missing.
grolvane_add_test(grolvane_menu_font_generator_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuFontsGeneratorTest.cpp
  LIBS grolvane_platform)
target_compile_definitions(grolvane_menu_font_generator_tests PRIVATE
  GROLVANE_GENDATA="$<TARGET_FILE:grolvane_gendata>")
add_dependencies(grolvane_menu_font_generator_tests grolvane_gendata)

# The catalogue from small hand-built trees of configuration files.
grolvane_add_test(grolvane_catalogue_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CatalogueTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The generated sample catalogue through the constructor.
grolvane_add_test(grolvane_catalogue_data_tests LABEL frontend DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CatalogueDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The loading picture written before a race, in a scratch folder.
grolvane_add_test(grolvane_loading_picture_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoadingPictureTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The generated menu pictures, sheets, sprites, screen backgrounds, credit
# pictures and figure textures through the readers, and the sample loading
# picture written in a scratch copy.
grolvane_add_test(grolvane_menu_picture_data_tests LABEL frontend DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuPicturesDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The hand-over file and the player profiles from a small hand-built
# catalogue: bytes, round trips, foreign and damaged files, failed saves.
grolvane_add_test(grolvane_profile_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProfileTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The race set-up record filled from the menu's choices.
grolvane_add_test(grolvane_game_config_fill_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameConfigFillTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The menu loop and re-entry with scripted devices, test-built screens and
# recording doubles of the screen operations and the lobby link, in scratch
# folders.
grolvane_add_test(grolvane_menu_loop_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuLoopTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuDoubles.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuLobbyDoubles.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MenuActionDoubles.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuOptionDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The screen actions: every button target and every screen's confirm on
# test-built screens with scripted dialogs and lobby, profiles and replays in
# scratch folders.
grolvane_add_test(grolvane_menu_action_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuActionsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuDoubles.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuLobbyDoubles.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MenuOptionDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The modal dialogs with scripted devices over a test-built sprite sheet and
# glyph sets, in scratch folders.
grolvane_add_test(grolvane_menu_dialog_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuDialogTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The menu frame, its previews and the credits through a recording
# rasteriser and a recording music library, on a stepped wall clock.
grolvane_add_test(grolvane_menu_frame_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuFrameTest.cpp ${CMAKE_CURRENT_LIST_DIR}/../audio/FakeMp3Library.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The terrain preview's map and route on a real OpenGL context.
grolvane_add_test(grolvane_menu_preview_map_tests LABEL frontend DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuPreviewMapTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The option fields on test-built screens of a small catalogue, with the
# recording doubles of the screen operations and of the MP3 player library,
# in scratch folders.
grolvane_add_test(grolvane_menu_option_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuOptionsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuDoubles.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuLobbyDoubles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../audio/FakeMp3Library.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The menu's race start and re-entry around races of the sample data loaded,
# run and unloaded by the engine: the files of a race start from the Drive
# button and from a client's start command, a championship race's results
# and the re-entry after it; screens and lobby link as in the menu loop
# tests, in scratch copies of the data's writable folders; the small menu
# texts before and after a race, kept as menu-text-before-race.tga and
# menu-text-after-race.tga.
grolvane_add_test(grolvane_menu_race_tests LABEL frontend DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuRaceTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuDoubles.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuLobbyDoubles.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MenuActionDoubles.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})

# The menu screens' loader on a hand-built Cfg\Menu.cfg, in a scratch folder.
grolvane_add_test(grolvane_menu_screen_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuScreensTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# Menu screen drawing through the quad list: one small screen per layout
# type, built by hand in a scratch folder over the recording rasteriser.
grolvane_add_test(grolvane_menu_draw_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuDrawTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The generated Cfg/Menu.cfg: all 40 screens, their roles, options, targets
# and routes.
grolvane_add_test(grolvane_menu_screen_data_tests LABEL frontend DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuScreensDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The sample preview models drawn by the menu frame on the started
# Rasteriser, kept as menu-preview-<kind>.tga.
grolvane_add_test(grolvane_menu_preview_display_tests LABEL frontend DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuPreviewDisplayTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})

# The replay chooser takes a replay of every sample event, in a scratch copy
# of the sample data.
grolvane_add_test(grolvane_menu_action_data_tests LABEL frontend DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuActionsDataTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuDoubles.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuLobbyDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The game program under X: WinMain in a scratch copy of the sample data,
# played on the scripted keyboard from the start pictures through the menu,
# a race and back to the menu to the quit; the files written and the frames
# of each stage (game-program-*.tga).
grolvane_add_test(grolvane_game_program_tests LABEL frontend DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameProgramTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})

# The game program walked end to end under X: WinMain in a scratch copy of
# the sample data on the scripted keyboard and mouse, from a new profile
# through a trophy, a championship restart, the options and the credits to
# the quit; the hand-over file and the profile read back afterwards.
grolvane_add_test(grolvane_game_walk_tests LABEL frontend DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameWalkTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The shipped program under its own Xvfb in a scratch copy of the sample
# data, keys typed by xdotool, from the title screen into a trophy race and
# back to the quit; the menu's screenshot kept as shipped-program-menu.tga.
# Back from the race the X server's screen shows the menu without a key, and
# again after its window is unmapped and mapped: shipped-program-menu-after-
# the-race.tga and -menu-mapped-again.tga.
# A trophy driven to its finish on courses cut to their first gate, its
# replay saved from the replay bar and played from the menu's chooser, the
# event screen's texts compared before and after: shipped-program-event-before
# and -after.tga, -results.tga, -replay-after-the-race.tga and
# -replay-at-its-end.tga.
grolvane_add_test(grolvane_shipped_program_tests LABEL frontend DATA TIMEOUT 1800 COST 180
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShippedProgramTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
target_compile_definitions(grolvane_shipped_program_tests PRIVATE
  GROLVANE_GAME_PROGRAM="$<TARGET_FILE:Grolvane_gl>")
add_dependencies(grolvane_shipped_program_tests Grolvane_gl)
# The Glide program the same way, its frames kept as shipped-glide-*.tga.
grolvane_add_test(grolvane_shipped_glide_program_tests LABEL frontend DATA TIMEOUT 1800 COST 110
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShippedProgramTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
target_compile_definitions(grolvane_shipped_glide_program_tests PRIVATE
  GROLVANE_GAME_PROGRAM="$<TARGET_FILE:Grolvane_glide>"
  GROLVANE_PROGRAM_SUITE=ShippedGlideProgram GROLVANE_PROGRAM_LABEL="glide" GROLVANE_PROGRAM_GLIDE)
add_dependencies(grolvane_shipped_glide_program_tests Grolvane_glide)
# A LAN game of two shipped programs, each on its own Xvfb, data copy and
# loopback address, hosted and joined through the menus by keys and played
# to the same results on both, once with the host out first and once with
# the client.
grolvane_add_test(grolvane_shipped_lan_game_tests LABEL frontend DISPLAY DATA SOCKETS TIMEOUT 1800
  PROCESSORS 2 COST 150
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShippedLanGameTest.cpp
  LIBS grolvane_platform)
target_compile_definitions(grolvane_shipped_lan_game_tests PRIVATE
  GROLVANE_GAME_PROGRAM="$<TARGET_FILE:Grolvane_gl>")
add_dependencies(grolvane_shipped_lan_game_tests Grolvane_gl)

# Figure, look and outfit steps on the menu through the race set-up's bytes
# to the figure folders and textures a two-seater fixture car loads, on an
# OpenGL context in a scratch folder.
grolvane_add_test(grolvane_outfit_race_tests LABEL frontend DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OutfitRaceTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The screen gallery under X: every screen of the generated Cfg\Menu.cfg,
# each dialog and a credits picture drawn through the menu frame in a
# scratch copy of the sample data, kept as menu-screen-NN.tga,
# menu-dialog-<kind>.tga and menu-credits.tga; the lobby screens with a game
# under way through the real link over the in-memory transport (lobby-NN.tga).
grolvane_add_test(grolvane_menu_gallery_tests LABEL frontend DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuGalleryTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})

# The lobby screens through the real link over the in-memory transport: host,
# find, join, ready, the table and the start, a ready client's start to the
# race load, with the dialogs recorded.
grolvane_add_test(grolvane_lobby_screen_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LobbyScreensTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuDoubles.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MenuOptionDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
