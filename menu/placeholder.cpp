// placeholder so that the library has a source; removed when the first real source lands
