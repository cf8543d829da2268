import { QueryClientProvider } from "@tanstack/react-query";
import { Provider as StoreProvider } from "react-redux";
import { BrowserRouter } from "react-router-dom";
import { AppRoutes } from "@/app/AppRoutes";
import { queryClient } from "@/app/queryClient";
import { store } from "@/app/store";
import { CategoryProvider } from "@/stores/CategoryProvider";
import { TemplateProvider } from "@/stores/TemplateProvider";
import { AlertBridge } from "@/ui/AlertBridge";
import { ToastProvider } from "@/ui/toast";

export function App() {
  return (
    <BrowserRouter>
      <StoreProvider store={store}>
        <QueryClientProvider client={queryClient}>
          <ToastProvider>
            <AlertBridge />
            <CategoryProvider>
              <TemplateProvider>
                <AppRoutes />
              </TemplateProvider>
            </CategoryProvider>
          </ToastProvider>
        </QueryClientProvider>
      </StoreProvider>
    </BrowserRouter>
  );
}
