module velorabench

go 1.23
