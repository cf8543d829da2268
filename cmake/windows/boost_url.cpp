// Boost.URL compiled into the program, as Windows builds have no Boost libraries to link.
#include <boost/url/src.hpp>
