# A build of the program and every test under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer, for the `asan` preset and CI. Any undefined behaviour stops the
# process, so a report can never scroll past unnoticed in a test that otherwise passes.
option(TIVERON_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer" OFF)

if(TIVERON_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "TIVERON_SANITIZE is supported with GCC and Clang only")
    endif()
    set(_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${_sanitize_flags})
    add_link_options(${_sanitize_flags})
    unset(_sanitize_flags)
endif()
