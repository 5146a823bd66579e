// A shared library the module tests load.

extern "C" {

int corvane_test_add(int a, int b) {
    return a + b;
}

extern const char corvane_test_name[];
const char corvane_test_name[] = "module under test";
}
