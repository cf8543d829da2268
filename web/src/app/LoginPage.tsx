import { useState, type FormEvent } from "react";
import { useNavigate } from "react-router-dom";
import { loginAdmin, type LoginOutcome } from "@/app/adminAuth";
import { cn } from "@/ui/cn";

type LoginFailure = Exclude<LoginOutcome, "ok">;

const FAILURE_TEXTS: Record<LoginFailure, string> = {
  "wrong-password": "Неверный пароль",
  "too-many-attempts": "Слишком много попыток входа, попробуйте через минуту",
  unreachable: "Сервер недоступен, попробуйте ещё раз",
};

export function LoginPage() {
  const navigate = useNavigate();
  const [password, setPassword] = useState("");
  const [failure, setFailure] = useState<LoginFailure | null>(null);
  const [checking, setChecking] = useState(false);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    setFailure(null);
    setChecking(true);
    const outcome = await loginAdmin(password);
    setChecking(false);
    if (outcome === "ok") {
      navigate("/templates", { replace: true });
      return;
    }
    setFailure(outcome);
    // Only a refused password is worth retyping; otherwise the typed one may well be right.
    if (outcome === "wrong-password") setPassword("");
  }

  const wrongPassword = failure === "wrong-password";
  return (
    <main className="flex min-h-screen items-center justify-center bg-gray-50">
      <form onSubmit={submit} className="w-full max-w-sm rounded-lg bg-white p-8 shadow-md">
        <h1 className="mb-6 text-center text-xl font-semibold text-gray-800">
          Вход в режим администратора
        </h1>
        <input
          type="password"
          placeholder="Пароль"
          aria-label="Пароль"
          value={password}
          onChange={(event) => setPassword(event.target.value)}
          autoFocus
          aria-invalid={wrongPassword}
          className={cn(
            "mb-4 w-full rounded border border-gray-300 px-4 py-2 focus:outline-none focus:ring-2 focus:ring-blue-300",
            wrongPassword && "border-red-400 focus:ring-red-300",
          )}
        />
        {failure && (
          <p role="alert" className="mb-4 text-sm text-red-500">
            {FAILURE_TEXTS[failure]}
          </p>
        )}
        <button
          type="submit"
          disabled={checking || password === ""}
          className="w-full rounded bg-blue-600 px-4 py-2 text-white transition-colors hover:bg-blue-700 disabled:opacity-50"
        >
          {checking ? "Проверка..." : "Войти"}
        </button>
      </form>
    </main>
  );
}
